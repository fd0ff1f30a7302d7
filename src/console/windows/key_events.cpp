// The table from console virtual keys to PC keys, and the few keys with a code of their own;
// the modifiers by the one rule of console/keys.hpp.
#include "console/windows/key_events.hpp"

#include <windows.h>

#include <array>

#include "base/cp437.hpp"
#include "console/keys.hpp"

namespace tlv {

namespace {

struct ExtendedKey {
    std::uint16_t virtual_key;
    ScanCodes codes;
};

// Keys that give code 0 and a scan code. The keypad's keys without Num Lock come with the
// same virtual keys as the separate ones, so both give the same key.
constexpr std::array<ExtendedKey, 23> extended_keys{{
    {VK_UP, scan::up},          {VK_DOWN, scan::down},
    {VK_LEFT, scan::left},      {VK_RIGHT, scan::right},
    {VK_HOME, scan::home},      {VK_END, scan::end},
    {VK_PRIOR, scan::page_up},  {VK_NEXT, scan::page_down},
    {VK_INSERT, scan::insert},  {VK_DELETE, scan::del},
    {VK_CLEAR, scan::centre},   {VK_F1, scan::function_key(1)},
    {VK_F2, scan::function_key(2)},   {VK_F3, scan::function_key(3)},
    {VK_F4, scan::function_key(4)},   {VK_F5, scan::function_key(5)},
    {VK_F6, scan::function_key(6)},   {VK_F7, scan::function_key(7)},
    {VK_F8, scan::function_key(8)},   {VK_F9, scan::function_key(9)},
    {VK_F10, scan::function_key(10)}, {VK_F11, scan::function_key(11)},
    {VK_F12, scan::function_key(12)},
}};

Modifiers modifiers_of(std::uint32_t state) {
    const bool left_alt = (state & LEFT_ALT_PRESSED) != 0;
    const bool right_alt = (state & RIGHT_ALT_PRESSED) != 0;
    const bool ctrl = (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
    // AltGr arrives as right Alt with left Ctrl: a key that types a character, not a chord.
    const bool alt_gr = right_alt && (state & LEFT_CTRL_PRESSED) != 0;
    return {(state & SHIFT_PRESSED) != 0, ctrl && !alt_gr, (left_alt || right_alt) && !alt_gr};
}

// The character an Alt chord is named by: the typed one, else the key's own letter or digit.
char alt_character(const KeyEvent& event) {
    if (event.character != 0 && event.character < 0x80) return static_cast<char>(event.character);
    if ((event.virtual_key >= 'A' && event.virtual_key <= 'Z') ||
        (event.virtual_key >= '0' && event.virtual_key <= '9')) {
        return static_cast<char>(event.virtual_key);
    }
    return 0;
}

}  // namespace

Key key_of(const KeyEvent& event) {
    const Modifiers held = modifiers_of(event.control_state);
    for (const auto& key : extended_keys) {
        if (key.virtual_key == event.virtual_key) return extended_key(key.codes, held);
    }
    switch (event.virtual_key) {
    case VK_RETURN:
        return held.alt ? Key::extended(scan::alt_enter) : key::enter;
    case VK_ESCAPE:
        return held.alt ? Key::extended(scan::alt_esc) : key::esc;
    case VK_BACK:
        if (held.alt) return Key::extended(scan::alt_backspace);
        return held.ctrl ? key::ctrl_backspace : key::backspace;
    case VK_TAB:
        if (held.alt) return Key::extended(scan::alt_tab);
        return held.shift ? Key::extended(scan::shift_tab.plain) : Key('\t');
    default:
        break;
    }
    if (held.alt) {
        const char named = alt_character(event);
        return named == 0 ? key::none : Key::extended(alt_scan_code(named));
    }
    const char16_t c = event.character;
    if (c == 0) return key::none;
    // Control characters (Ctrl with a letter) are their own codes, not the VGA glyphs.
    if (c < 0x20 || c == 0x7F) return Key::character(static_cast<std::uint8_t>(c));
    const auto code = unicode_to_cp437(c);
    return code ? Key::character(*code) : key::none;
}

}  // namespace tlv
