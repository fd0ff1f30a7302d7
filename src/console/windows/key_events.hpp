// Console key events as keys: the keyboard half of the Windows console backend, pure.
#pragma once

#include <cstdint>

#include "console/keys.hpp"

namespace tlv {

// What a key-down event of the console input gives that names its key (the fields of a
// KEY_EVENT_RECORD). Its scan code is the keyboard's, not the PC's code for the chord: the key
// is told by its virtual key.
struct KeyEvent {
    std::uint16_t virtual_key;
    char16_t character;          // 0 when the key types none
    std::uint32_t control_state; // the console's dwControlKeyState bits
};

// The key of one key press: one code page 437 character, or an extended key by its PC scan
// code; none for a key that gives neither (Shift alone, a dead key, a character code page 437
// lacks).
Key key_of(const KeyEvent& event);

}  // namespace tlv
