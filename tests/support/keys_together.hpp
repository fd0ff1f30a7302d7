// Keys pressed together: what a terminal sends for them in one read and what the console
// gives as one key event each, and the keys both must give — each key the key it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/keys.hpp"

namespace tlv::testing {

// The console's virtual keys and control-state bits, by their values in the Windows headers.
namespace vk {
constexpr std::uint16_t back = 0x08, tab = 0x09, clear = 0x0C, enter = 0x0D, escape = 0x1B, page_up = 0x21,
                        home = 0x24, up = 0x26, del = 0x2E, digit_1 = '1', digit_2 = '2', letter_a = 'A', letter_x = 'X',
                        f1 = 0x70, f5 = 0x74, f12 = 0x7B, none = 0;
}  // namespace vk
namespace control {
constexpr std::uint32_t plain = 0, shift = 0x10, ctrl = 0x08, alt = 0x02;
}  // namespace control

// One key press as the console's key event holds it.
struct Press {
    std::uint16_t virtual_key;
    char16_t character;
    std::uint32_t control_state;
};

struct KeysTogether {
    const char* what;
    std::string bytes;             // from a terminal, in one read
    std::vector<Press> presses;    // from the console, one event each
    std::vector<Key> keys;
};

inline const std::vector<KeysTogether>& keys_together() {
    using control::plain;
    const Press esc{vk::escape, u'\x1b', plain}, one{vk::digit_1, u'1', plain}, two{vk::digit_2, u'2', plain},
        x{vk::letter_x, u'x', plain}, a{vk::letter_a, u'a', plain}, enter{vk::enter, u'\r', plain},
        backspace{vk::back, u'\b', plain}, up{vk::up, 0, plain}, e_acute{vk::none, u'\u00e9', plain};
    static const std::vector<KeysTogether> table = {
        {"Esc Esc", "\x1b\x1b", {esc, esc}, {key::esc, key::esc}},
        {"Esc held: three", "\x1b\x1b\x1b", {esc, esc, esc}, {key::esc, key::esc, key::esc}},
        {"Esc, then a digit", "\x1b" "1", {esc, one}, {key::esc, Key('1')}},
        {"Esc, then a letter", "\x1bx", {esc, x}, {key::esc, Key('x')}},
        {"Esc Esc, then a letter", "\x1b\x1b" "a", {esc, esc, a}, {key::esc, key::esc, Key('a')}},
        {"Esc, then Enter", "\x1b\r", {esc, enter}, {key::esc, key::enter}},
        {"Esc, then Backspace", "\x1b\x7f", {esc, backspace}, {key::esc, key::backspace}},
        {"Esc, then e acute", "\x1b\xc3\xa9", {esc, e_acute}, {key::esc, Key::character(0x82)}},
        {"digits, then Esc", "12\x1b", {one, two, esc}, {Key('1'), Key('2'), key::esc}},
        {"Up, then Esc", "\x1b[A\x1b", {up, esc}, {key::up, key::esc}},
        {"Esc, then digits and Enter", "\x1b" "12\r", {esc, one, two, enter}, {key::esc, Key('1'), Key('2'), key::enter}},
    };
    return table;
}

}  // namespace tlv::testing
