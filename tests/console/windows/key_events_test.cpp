// Console key events to keys: the table of what the console sends for each key.
#include <gtest/gtest.h>
#include <windows.h>

#include "console/keys.hpp"
#include "console/windows/key_events.hpp"
#include "support/key_printing.hpp"

namespace tlv {
namespace {

// These are bits of one modifier mask and combine with |. alt_gr contains the same left Ctrl bit
// as ctrl, since Windows reports AltGr as right Alt plus left Ctrl; the AltGr row expects '@', so
// that pair must not be taken for an Alt or Ctrl combination.
constexpr std::uint32_t none = 0, shift = SHIFT_PRESSED, ctrl = LEFT_CTRL_PRESSED, alt = LEFT_ALT_PRESSED,
                        enhanced = ENHANCED_KEY, alt_gr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED,
                        num_lock = NUMLOCK_ON;

struct Case {
    const char* what;
    // Filled in the order virtual key code, UTF-16 character, modifier mask. A character of 0
    // means the event carries none, as with arrows and dead keys.
    KeyEvent event;
    // Characters are expected as code page 437 bytes, so U+00E4 becomes 0x84 and U+2500 becomes
    // 0xC4. key::none means the event yields no key, as for U+20AC, which that page lacks.
    Key expected;
};

TEST(KeyEvents, EachKeyGivesItsKeyText) {
    using key::extended;
    // The character alone does not decide the result. Tab and Shift+Tab both carry '\t', yet only
    // the shifted one becomes an extended key. Alt+x expects the same key with or without a
    // character, so the virtual key has to be enough there.
    const Case cases[] = {
        {"a", {'A', u'a', none}, 'a'},
        {"Shift+a", {'A', u'A', shift}, 'A'},
        {"digit", {'7', u'7', none}, '7'},
        {"keypad 7 with Num Lock", {VK_NUMPAD7, u'7', num_lock}, '7'},
        {"blank", {VK_SPACE, u' ', none}, ' '},
        {"Enter", {VK_RETURN, u'\r', none}, key::enter},
        {"keypad Enter", {VK_RETURN, u'\r', enhanced}, key::enter},
        {"Esc", {VK_ESCAPE, u'\x1b', none}, key::esc},
        {"Backspace", {VK_BACK, u'\b', none}, key::backspace},
        {"Ctrl+Backspace", {VK_BACK, u'\x7f', ctrl}, key::ctrl_backspace},
        {"Tab", {VK_TAB, u'\t', none}, '\t'},
        {"Shift+Tab", {VK_TAB, u'\t', shift}, extended(scan::shift_tab.plain)},
        {"Ctrl+C as a key", {'C', u'\x03', ctrl}, '\x03'},
        {"grey up", {VK_UP, 0, enhanced}, key::up},
        {"keypad up", {VK_UP, 0, none}, key::up},
        {"grey down", {VK_DOWN, 0, enhanced}, key::down},
        {"keypad down", {VK_DOWN, 0, none}, key::down},
        {"left", {VK_LEFT, 0, enhanced}, key::left},
        {"right", {VK_RIGHT, 0, enhanced}, key::right},
        {"grey Delete", {VK_DELETE, 0, enhanced}, key::del},
        {"keypad Delete", {VK_DELETE, 0, none}, key::del},
        {"Home", {VK_HOME, 0, enhanced}, key::home},
        {"End", {VK_END, 0, enhanced}, key::end},
        {"Page Down", {VK_NEXT, 0, enhanced}, extended(scan::page_down.plain)},
        {"Ctrl+Up", {VK_UP, 0, ctrl | enhanced}, extended(scan::up.ctrl)},
        {"Alt+Left", {VK_LEFT, 0, alt | enhanced}, extended(scan::left.alt)},
        {"Ctrl+Home", {VK_HOME, 0, ctrl | enhanced}, extended(scan::home.ctrl)},
        {"F1", {VK_F1, 0, none}, key::f1},
        {"Shift+F1", {VK_F1, 0, shift}, extended(scan::function_key(1).shift)},
        {"F10", {VK_F10, 0, none}, extended(scan::function_key(10).plain)},
        {"F12", {VK_F12, 0, none}, extended(scan::function_key(12).plain)},
        {"Alt+F12", {VK_F12, 0, alt}, extended(scan::function_key(12).alt)},
        {"Alt+x", {'X', u'x', alt}, extended(alt_scan_code('x'))},
        {"Alt+x, no character", {'X', 0, alt}, extended(alt_scan_code('x'))},
        {"Alt+1", {'1', u'1', alt}, extended(alt_scan_code('1'))},
        {"Alt+Enter", {VK_RETURN, u'\r', alt}, extended(scan::alt_enter)},
        {"AltGr types its character", {'Q', u'@', alt_gr}, '@'},
        {"umlaut", {VK_OEM_7, u'\u00e4', none}, '\x84'},
        {"line drawing", {0, u'\u2500', none}, '\xc4'},
        {"no code page 437 form", {0, u'\u20ac', none}, key::none},
        {"Shift alone", {VK_SHIFT, 0, shift}, key::none},
        {"Ctrl alone", {VK_CONTROL, 0, ctrl}, key::none},
        {"Alt alone", {VK_MENU, 0, alt}, key::none},
        {"dead key", {VK_OEM_1, 0, none}, key::none},
        {"Alt with a key the PC has no code for", {VK_OEM_102, u'<', alt}, key::none},
        {"Ctrl+centre has a code", {VK_CLEAR, 0, ctrl}, extended(scan::centre.ctrl)},
        {"Alt+centre has none", {VK_CLEAR, 0, alt}, key::none},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every wrong row, each
    // named by its what text.
    for (const Case& c : cases) {
        EXPECT_EQ(key_of(c.event), c.expected) << c.what;
    }
}

// The keys the program tests, by the scan codes it compares with, from both key blocks.
TEST(KeyEvents, KeypadAndSeparateKeysAgree) {
    for (const WORD vk : {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_HOME, VK_END, VK_DELETE, VK_INSERT}) {
        // With Num Lock off the keypad sends the same virtual keys as the separate block; only
        // ENHANCED_KEY tells them apart.
        const KeyEvent keypad{vk, 0, none};
        const KeyEvent separate{vk, 0, enhanced};
        EXPECT_EQ(key_of(keypad), key_of(separate)) << vk;
        // Equality would also hold if both events gave key::none, so the result must be an
        // extended key as well.
        EXPECT_TRUE(key_of(keypad).is_extended()) << vk;
    }
}

}  // namespace
}  // namespace tlv
