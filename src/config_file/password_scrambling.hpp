// The scrambling of the stored password: each character combined with its position's value.
// It hides the password from a casual look at the file; it protects nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tlv {

// Entries 1 to 6 hold the scramble values shared with the radio programming software;
// every other entry is 0.
inline constexpr std::array<std::int16_t, 18> scramble_table{
    0, 0xB5, 0x9E, 0xC7, 0xA3, 0xD9, 0x8C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Both change the text in place, by position; each undoes the other.
void scramble_password(std::string& text);
void unscramble_password(std::string& text);

}  // namespace tlv
