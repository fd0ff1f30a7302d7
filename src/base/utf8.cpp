// The UTF-8 forms: the length by the first byte, the range of the second, the bits.
#include "base/utf8.hpp"

#include <array>

namespace tlv {

namespace {

// The forms by their first bytes: how many bytes follow, and the range the second byte must
// lie in, which rules out the over-long forms, the surrogates and what lies past U+10FFFF.
struct Form {
    unsigned char first_from, first_to;
    std::size_t length;
    unsigned char second_from, second_to;
};
constexpr std::array<Form, 7> forms{{
    {0x00, 0x7F, 1, 0, 0},
    {0xC2, 0xDF, 2, 0x80, 0xBF},
    {0xE0, 0xE0, 3, 0xA0, 0xBF},
    {0xE1, 0xEC, 3, 0x80, 0xBF}, {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF},
    {0xF0, 0xF4, 4, 0x80, 0xBF},  // the edges of the four-byte forms below
}};

}  // namespace

Utf8Step decode_utf8(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const Form* form = nullptr;
    for (const Form& f : forms) {
        if (lead >= f.first_from && lead <= f.first_to) form = &f;
    }
    if (form == nullptr) return {Utf8Step::Result::invalid, 0, 1};
    if (form->length == 1) return {Utf8Step::Result::character, lead, 1};
    unsigned char second_from = form->second_from, second_to = form->second_to;
    if (lead == 0xF0) second_from = 0x90;  // shorter forms spell these
    if (lead == 0xF4) second_to = 0x8F;    // past U+10FFFF
    char32_t character = lead & (0x7F >> form->length);
    for (std::size_t k = 1; k < form->length; ++k) {
        if (k >= bytes.size()) return {Utf8Step::Result::incomplete, 0, k};
        const auto next = static_cast<unsigned char>(bytes[k]);
        const bool fits = k == 1 ? next >= second_from && next <= second_to : (next & 0xC0) == 0x80;
        if (!fits) return {Utf8Step::Result::invalid, 0, (next & 0xC0) == 0x80 ? k + 1 : k};
        character = (character << 6) | (next & 0x3F);
    }
    return {Utf8Step::Result::character, character, form->length};
}

std::string utf8_of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

}  // namespace tlv
