// Console key events to key texts: the table of what the console sends for each key.
#include <gtest/gtest.h>
#include <windows.h>

#include "console/keys.hpp"
#include "console/windows/key_events.hpp"

namespace tlv {
namespace {

// Checks key_text_of against what a Windows console reports for a key press. One test walks a
// table of events with their expected texts, the other sends the same navigation keys with and
// without ENHANCED_KEY and expects equal two-byte texts. Both build KeyEvent values from a virtual
// key code, a scan code, a UTF-16 character and these control-key flags, which are combined with a
// bitwise or.
constexpr std::uint32_t none = 0, shift = SHIFT_PRESSED, ctrl = LEFT_CTRL_PRESSED, alt = LEFT_ALT_PRESSED,
                        enhanced = ENHANCED_KEY, alt_gr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED,
                        num_lock = NUMLOCK_ON;

// Turns a text into decimal byte values, so that zero and control bytes show up in a failure
// message: "\x84" becomes "132", and an empty text becomes "(none)". Reading through unsigned char
// keeps bytes above 127 from printing as negative numbers where char is signed.
std::string bytes(const std::string& text) {
    std::string out;
    for (unsigned char c : text) out += (out.empty() ? "" : " ") + std::to_string(c);
    return out.empty() ? "(none)" : out;
}

struct Case {
    const char* what;
    KeyEvent event;
    std::string expected;
};

TEST(KeyEvents, EachKeyGivesItsKeyText) {
    // The expected code is not always the event's scan code: F10 keeps 68, but F12 arrives as 88
    // and gives 134, and Up arrives as 72 but gives 141 with Ctrl. Alt+x gives 45 with or without
    // a character, while AltGr, which sets right Alt and left Ctrl together, must still yield its
    // character. Characters outside ASCII are expected as code page 437 bytes, so U+00E4 becomes
    // 0x84, and one without such a byte gives an empty text.
    const Case cases[] = {
        {"a", {'A', 30, u'a', none}, "a"},
        {"Shift+a", {'A', 30, u'A', shift}, "A"},
        {"digit", {'7', 8, u'7', none}, "7"},
        {"keypad 7 with Num Lock", {VK_NUMPAD7, 71, u'7', num_lock}, "7"},
        {"blank", {VK_SPACE, 57, u' ', none}, " "},
        {"Enter", {VK_RETURN, 28, u'\r', none}, key::enter},
        {"keypad Enter", {VK_RETURN, 28, u'\r', enhanced}, key::enter},
        {"Esc", {VK_ESCAPE, 1, u'\x1b', none}, key::esc},
        {"Backspace", {VK_BACK, 14, u'\b', none}, key::backspace},
        {"Ctrl+Backspace", {VK_BACK, 14, u'\x7f', ctrl}, key::ctrl_backspace},
        {"Tab", {VK_TAB, 15, u'\t', none}, "\t"},
        {"Shift+Tab", {VK_TAB, 15, u'\t', shift}, key::extended(15)},
        {"Ctrl+C as a key", {'C', 46, u'\x03', ctrl}, "\x03"},
        {"grey up", {VK_UP, 72, 0, enhanced}, key::up},
        {"keypad up", {VK_UP, 72, 0, none}, key::up},
        {"grey down", {VK_DOWN, 80, 0, enhanced}, key::down},
        {"keypad down", {VK_DOWN, 80, 0, none}, key::down},
        {"left", {VK_LEFT, 75, 0, enhanced}, key::left},
        {"right", {VK_RIGHT, 77, 0, enhanced}, key::extended(77)},
        {"grey Delete", {VK_DELETE, 83, 0, enhanced}, key::del},
        {"keypad Delete", {VK_DELETE, 83, 0, none}, key::del},
        {"Home", {VK_HOME, 71, 0, enhanced}, key::home},
        {"End", {VK_END, 79, 0, enhanced}, key::end},
        {"Page Down", {VK_NEXT, 81, 0, enhanced}, key::extended(81)},
        {"Ctrl+Up", {VK_UP, 72, 0, ctrl | enhanced}, key::extended(141)},
        {"Alt+Left", {VK_LEFT, 75, 0, alt | enhanced}, key::extended(155)},
        {"Ctrl+Home", {VK_HOME, 71, 0, ctrl | enhanced}, key::extended(119)},
        {"F1", {VK_F1, 59, 0, none}, key::f1},
        {"Shift+F1", {VK_F1, 59, 0, shift}, key::extended(84)},
        {"F10", {VK_F10, 68, 0, none}, key::extended(68)},
        {"F12", {VK_F12, 88, 0, none}, key::extended(134)},
        {"Alt+F12", {VK_F12, 88, 0, alt}, key::extended(140)},
        {"Alt+x", {'X', 45, u'x', alt}, key::extended(45)},
        {"Alt+x, no character", {'X', 45, 0, alt}, key::extended(45)},
        {"Alt+1", {'1', 2, u'1', alt}, key::extended(120)},
        {"Alt+Enter", {VK_RETURN, 28, u'\r', alt}, key::extended(28)},
        {"AltGr types its character", {'Q', 16, u'@', alt_gr}, "@"},
        {"umlaut", {0xDE, 40, u'\u00e4', none}, "\x84"},
        {"line drawing", {0, 0, u'\u2500', none}, "\xc4"},
        {"no code page 437 form", {0, 0, u'\u20ac', none}, ""},
        {"Shift alone", {VK_SHIFT, 42, 0, shift}, ""},
        {"Ctrl alone", {VK_CONTROL, 29, 0, ctrl}, ""},
        {"Alt alone", {VK_MENU, 56, 0, alt}, ""},
        {"dead key", {0xBA, 26, 0, none}, ""},
        {"Alt with a key the PC has no code for", {VK_OEM_102, 86, u'<', alt}, ""},
        {"Ctrl+centre has a code", {VK_CLEAR, 76, 0, ctrl}, key::extended(143)},
        {"Alt+centre has none", {VK_CLEAR, 76, 0, alt}, ""},
    };
    for (const Case& c : cases) {
        // A mismatch doesn't stop the loop, so the remaining rows still run, and the label names
        // the row that failed.
        EXPECT_EQ(bytes(key_text_of(c.event)), bytes(c.expected)) << c.what;
    }
}

// The keys the program tests, by the scan codes it compares with, from both key blocks.
TEST(KeyEvents, KeypadAndSeparateKeysAgree) {
    for (const WORD vk : {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_HOME, VK_END, VK_DELETE, VK_INSERT}) {
        // Scan code and character are zero, so the virtual key alone has to determine the text.
        const KeyEvent keypad{vk, 0, 0, none};
        const KeyEvent separate{vk, 0, 0, enhanced};
        EXPECT_EQ(key_text_of(keypad), key_text_of(separate)) << vk;
        // Two empty texts would also compare equal, and index 0 of an empty std::string reads as
        // '\0', so only this size check catches a key that gives no text.
        EXPECT_EQ(key_text_of(keypad).size(), 2u) << vk;
        EXPECT_EQ(key_text_of(keypad)[0], '\0') << vk;
    }
}

}  // namespace
}  // namespace tlv
