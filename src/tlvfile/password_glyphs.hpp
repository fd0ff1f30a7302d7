// The stored password's bytes as their code page 437 characters, in UTF-8, and its mask.
#pragma once

#include <string>
#include <string_view>

namespace tlv {

// How every form of tlvfile shows a password that is not to be shown.
inline constexpr std::string_view password_mask = "******";

// Each byte as its code page 437 character; byte 0 as `zero` (U+0000 unless said).
std::string password_glyphs(std::string_view password, char32_t zero = U'\0');

}  // namespace tlv
