// Escaping control characters and broken UTF-8 for messages.
#include "tlvfile/shown_text.hpp"

#include <cstdint>

namespace tlv {

namespace {

// Makes text fit for a message: well-formed UTF-8 passes through, while control characters and
// bytes that form no sequence become \x and two hexadecimal digits. shown_text asks
// sequence_length what starts at each place and either copies that many bytes or escapes one, so
// each turn moves forward.
void escape(std::string& out, unsigned char byte) {
    static constexpr char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
}

// The length of the well-formed UTF-8 sequence at the start of text, 0 for none.
std::size_t sequence_length(std::string_view text) {
    // Needs at least one byte of text, which the loop in shown_text ensures.
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t least = 0;
    char32_t character = 0;
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, least = 0x80, character = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, least = 0x800, character = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, least = 0x10000, character = lead & 0x07;
    } else {
        return 0;
    }
    // Checked before the loop, so that a sequence cut short is not read past its end.
    if (text.size() < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[k]);
        if ((next & 0xC0) != 0x80) return 0;
        character = (character << 6) | (next & 0x3F);
    }
    const bool surrogate = character >= 0xD800 && character <= 0xDFFF;
    // Overlong forms end here: C0 AF decodes to 2F, below the least value 80 for two bytes.
    if (character < least || character > 0x10FFFF || surrogate) return 0;
    if (character >= 0x80 && character <= 0x9F) return 0;  // a C1 control: escaped byte by byte
    return length;
}

}  // namespace

std::string shown_text(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = sequence_length(text.substr(i));
        if (length == 0 || byte < 0x20 || byte == 0x7F) {
            escape(out, byte);
            // Only one byte is passed, so the next is judged afresh: C2 85 becomes \xc2\x85.
            ++i;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

}  // namespace tlv
