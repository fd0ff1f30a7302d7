// One table of keys for both systems: what a terminal sends and what the console's key event
// holds must give the same key, modifiers included (one rule: Alt before Ctrl before Shift).
// The terminal column runs in both builds; the console column where the console is built.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/keys.hpp"
#include "console/terminal/key_decoder.hpp"
#include "support/key_printing.hpp"
#include "support/keys_together.hpp"
#if defined(_WIN32)
#include <windows.h>

#include "console/windows/key_events.hpp"
#endif

namespace tlv {
namespace {

namespace vk = testing::vk;
using testing::control::alt;
using testing::control::ctrl;
using testing::control::plain;
using testing::control::shift;
#if defined(_WIN32)
static_assert(vk::back == VK_BACK && vk::tab == VK_TAB && vk::clear == VK_CLEAR && vk::enter == VK_RETURN &&
              vk::escape == VK_ESCAPE && vk::page_up == VK_PRIOR && vk::home == VK_HOME && vk::up == VK_UP &&
              vk::del == VK_DELETE && vk::f1 == VK_F1 && vk::f5 == VK_F5 && vk::f12 == VK_F12);
static_assert(shift == SHIFT_PRESSED && ctrl == LEFT_CTRL_PRESSED && alt == LEFT_ALT_PRESSED);
#endif

struct Case {
    const char* what;
    std::string bytes;  // from a terminal; "" where a terminal has no form of its own
    std::uint16_t virtual_key;
    char16_t character;
    std::uint32_t control_state;
    Key expected;
};

const Case cases[] = {
    // The arrows and the other extended keys: each modifier alone, each pair, all three.
    {"Up", "\x1b[A", vk::up, 0, plain, Key::extended(72)},
    {"Shift+Up", "\x1b[1;2A", vk::up, 0, shift, Key::extended(72)},
    {"Ctrl+Up", "\x1b[1;5A", vk::up, 0, ctrl, Key::extended(141)},
    {"Alt+Up", "\x1b[1;3A", vk::up, 0, alt, Key::extended(152)},
    {"Ctrl+Alt+Up", "\x1b[1;7A", vk::up, 0, ctrl | alt, Key::extended(152)},
    {"Ctrl+Alt+Up, Alt as Esc first", "\x1b\x1b[1;5A", vk::up, 0, ctrl | alt, Key::extended(152)},
    {"Shift+Ctrl+Up", "\x1b[1;6A", vk::up, 0, shift | ctrl, Key::extended(141)},
    {"Shift+Alt+Up", "\x1b[1;4A", vk::up, 0, shift | alt, Key::extended(152)},
    {"Shift+Ctrl+Alt+Up", "\x1b[1;8A", vk::up, 0, shift | ctrl | alt, Key::extended(152)},
    {"Ctrl+Alt+Home", "\x1b[1;7H", vk::home, 0, ctrl | alt, Key::extended(151)},
    {"Shift+Ctrl+Home", "\x1b[1;6H", vk::home, 0, shift | ctrl, Key::extended(119)},
    {"Ctrl+Alt+Delete", "\x1b[3;7~", vk::del, 0, ctrl | alt, Key::extended(163)},
    {"Shift+Ctrl+Delete", "\x1b[3;6~", vk::del, 0, shift | ctrl, Key::extended(147)},
    {"Shift+Alt+Delete", "\x1b[3;4~", vk::del, 0, shift | alt, Key::extended(163)},
    {"Ctrl+Alt+Page Up", "\x1b[5;7~", vk::page_up, 0, ctrl | alt, Key::extended(153)},
    {"Ctrl+Alt+F1", "\x1b[1;7P", vk::f1, 0, ctrl | alt, Key::extended(104)},
    {"Shift+F5", "\x1b[15;2~", vk::f5, 0, shift, Key::extended(88)},
    {"Ctrl+Alt+F5", "\x1b[15;7~", vk::f5, 0, ctrl | alt, Key::extended(108)},
    {"Shift+Ctrl+F5", "\x1b[15;6~", vk::f5, 0, shift | ctrl, Key::extended(98)},
    {"Shift+Alt+F5", "\x1b[15;4~", vk::f5, 0, shift | alt, Key::extended(108)},
    {"Ctrl+Alt+F12", "\x1b[24;7~", vk::f12, 0, ctrl | alt, Key::extended(140)},
    {"Shift+Ctrl+F12", "\x1b[24;6~", vk::f12, 0, shift | ctrl, Key::extended(138)},
    // The keypad's centre has a Ctrl code and no Alt code: with Alt held it is no key.
    {"Ctrl+centre", "\x1b[1;5E", vk::clear, 0, ctrl, Key::extended(143)},
    {"Ctrl+Alt+centre", "\x1b[1;7E", vk::clear, 0, ctrl | alt, key::none},
    // Ordinary keys and their Alt chords.
    {"a", "a", vk::letter_a, u'a', plain, Key('a')},
    // A terminal sends Esc before the character for these, which are then two keys, Esc and
    // the character (see keys_together.hpp).
    {"Alt+x", "", vk::letter_x, u'x', alt, Key::extended(45)},
    {"Ctrl+Alt+x", "", vk::letter_x, u'\x18', ctrl | alt, key::none},
    {"Enter", "\r", vk::enter, u'\r', plain, key::enter},
    {"Alt+Enter", "", vk::enter, u'\r', alt, Key::extended(28)},
    {"Esc", "\x1b", vk::escape, u'\x1b', plain, key::esc},
    {"Alt+Esc", "", vk::escape, u'\x1b', alt, Key::extended(1)},
    {"Backspace", "\x7f", vk::back, u'\b', plain, key::backspace},
    {"Alt+Backspace", "", vk::back, u'\b', alt, Key::extended(14)},
    {"Tab", "\t", vk::tab, u'\t', plain, Key('\t')},
    {"Shift+Tab", "\x1b[Z", vk::tab, u'\t', shift, Key::extended(15)},
    {"e acute", "\xc3\xa9", vk::none, u'\u00e9', plain, Key::character(0x82)},
};

// The key the terminal's bytes give, or none; every byte settled.
Key from_terminal(const std::string& bytes, std::size_t& count) {
    KeyDecoder decoder;
    decoder.feed(bytes, 0);
    Key first;
    count = 0;
    for (Key k = decoder.next_key(1000); !k.none(); k = decoder.next_key(1000), ++count) {
        if (count == 0) first = k;
    }
    return first;
}

TEST(SameKeys, TerminalBytesGiveTheKeysOfTheTable) {
    for (const Case& c : cases) {
        if (c.bytes.empty()) continue;
        std::size_t count = 0;
        EXPECT_EQ(from_terminal(c.bytes, count), c.expected) << c.what;
        EXPECT_EQ(count, c.expected.none() ? 0u : 1u) << c.what;
    }
}

#if defined(_WIN32)
TEST(SameKeys, KeysPressedTogetherAreEachTheKeyTheyAreFromTheConsoleToo) {
    for (const testing::KeysTogether& c : testing::keys_together()) {
        std::vector<Key> keys;
        for (const testing::Press& p : c.presses) {
            if (const Key k = key_of({p.virtual_key, p.character, p.control_state}); !k.none()) keys.push_back(k);
        }
        EXPECT_EQ(keys, c.keys) << c.what;
    }
}

TEST(SameKeys, ConsoleKeyEventsGiveTheKeysOfTheTable) {
    for (const Case& c : cases) {
        EXPECT_EQ(key_of({c.virtual_key, c.character, c.control_state}), c.expected) << c.what;
    }
}

// Beyond the table: every extended key the terminal knows, with every set of modifiers, gives
// the same key from both.
TEST(SameKeys, EveryModifierSetOfEveryExtendedKeyAgrees) {
    struct Extended {
        const char* what;
        std::string before, after;  // the bytes around the xterm modifier parameter
        std::uint16_t virtual_key;
    };
    const Extended keys[] = {
        {"Up", "\x1b[1;", "A", VK_UP},          {"Down", "\x1b[1;", "B", VK_DOWN},
        {"Right", "\x1b[1;", "C", VK_RIGHT},    {"Left", "\x1b[1;", "D", VK_LEFT},
        {"Home", "\x1b[1;", "H", VK_HOME},      {"End", "\x1b[1;", "F", VK_END},
        {"centre", "\x1b[1;", "E", VK_CLEAR},   {"Insert", "\x1b[2;", "~", VK_INSERT},
        {"Delete", "\x1b[3;", "~", VK_DELETE},  {"Page Up", "\x1b[5;", "~", VK_PRIOR},
        {"Page Down", "\x1b[6;", "~", VK_NEXT}, {"F1", "\x1b[1;", "P", VK_F1},
        {"F4", "\x1b[1;", "S", VK_F4},          {"F5", "\x1b[15;", "~", VK_F5},
        {"F10", "\x1b[21;", "~", VK_F10},       {"F11", "\x1b[23;", "~", VK_F11},
        {"F12", "\x1b[24;", "~", VK_F12},
    };
    for (const Extended& k : keys) {
        for (int bits = 0; bits < 8; ++bits) {  // xterm's: Shift 1, Alt 2, Ctrl 4
            const std::uint32_t state =
                ((bits & 1) ? SHIFT_PRESSED : 0) | ((bits & 2) ? LEFT_ALT_PRESSED : 0) | ((bits & 4) ? LEFT_CTRL_PRESSED : 0);
            std::size_t count = 0;
            const Key terminal = from_terminal(k.before + std::to_string(1 + bits) + k.after, count);
            EXPECT_EQ(terminal, key_of({k.virtual_key, 0, state})) << k.what << " with modifiers " << 1 + bits;
        }
    }
}
#endif

}  // namespace
}  // namespace tlv
