// Conversions between numbers and texts. Texts are byte strings of code page 437.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tlv {

// Decimal digits, "-" before a negative number and one blank before any other.
std::string number_text(std::int64_t value);

// Leading blanks, tabs and line feeds skipped; "&h" reads hexadecimal; else sign and digits.
// No digits give 0. Never a fault.
std::int64_t text_number(std::string_view text);

// Upper-case hexadecimal of the 16-bit pattern, without leading zeros ("0" for 0).
std::string hex_text(std::int16_t value);

// a-z and the seven code page 437 lower-case letters become capitals.
std::string upper_text(std::string_view text);

// Two's complement, low byte first.
std::string int16_bytes(std::int16_t value);

// The first two bytes read as int16_bytes writes them; fault 5 for fewer than two.
std::int16_t bytes_int16(std::string_view text);

// The arguments after the program name joined by single blanks, leading blanks removed.
std::string command_tail(const std::vector<std::string>& arguments);

// The last n characters of a text, or all of it when it is shorter.
std::string right_text(std::string_view text, std::size_t n);

}  // namespace tlv
