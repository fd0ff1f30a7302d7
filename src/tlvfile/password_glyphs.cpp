// Code page 437 glyphs for the password's bytes.
#include "tlvfile/password_glyphs.hpp"

#include <cstdint>

#include "base/cp437.hpp"

namespace tlv {

std::string password_glyphs(std::string_view password, char32_t zero) {
    std::string glyphs;
    for (const char byte : password) {
        const char32_t character = cp437_to_unicode(static_cast<std::uint8_t>(byte));
        glyphs += utf8_of(character == U'\0' ? zero : character);
    }
    return glyphs;
}

}  // namespace tlv
