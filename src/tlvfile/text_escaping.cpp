// Escaping control characters, bidirectional controls, backslashes and broken UTF-8 for
// messages.
#include "tlvfile/text_escaping.hpp"

#include <cstdint>

namespace tlv {

namespace {

void escape(std::string& out, unsigned char byte) {
    static constexpr char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
}

// The length of the well-formed UTF-8 sequence at the start of text, 0 for none.
std::size_t sequence_length(std::string_view text) {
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
    if (text.size() < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[k]);
        if ((next & 0xC0) != 0x80) return 0;
        character = (character << 6) | (next & 0x3F);
    }
    const bool surrogate = character >= 0xD800 && character <= 0xDFFF;
    if (character < least || character > 0x10FFFF || surrogate) return 0;
    return length;
}

// Characters shown as their bytes though well-formed: C1 controls, and the bidirectional
// controls that would reorder the rest of a line on the terminal.
bool escaped_character(char32_t character) {
    return (character >= 0x80 && character <= 0x9F) || (character >= 0x202A && character <= 0x202E) ||
           (character >= 0x2066 && character <= 0x2069);
}

#if defined(_WIN32)
constexpr bool backslash_escaped = false;  // the folder separator
#else
constexpr bool backslash_escaped = true;
#endif

// The character of the well-formed sequence of `length` bytes at the start of text.
char32_t character_at(std::string_view text, std::size_t length) {
    if (length == 1) return static_cast<unsigned char>(text[0]);
    static constexpr unsigned char lead_bits[] = {0, 0, 0x1F, 0x0F, 0x07};
    char32_t character = static_cast<unsigned char>(text[0]) & lead_bits[length];
    for (std::size_t k = 1; k < length; ++k) character = (character << 6) | (static_cast<unsigned char>(text[k]) & 0x3F);
    return character;
}

}  // namespace

std::string escaped_text(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\\' && backslash_escaped) {
            out += "\\\\";
            ++i;
            continue;
        }
        const std::size_t length = sequence_length(text.substr(i));
        if (length == 0 || byte < 0x20 || byte == 0x7F || escaped_character(character_at(text.substr(i), length))) {
            escape(out, byte);
            ++i;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

bool valid_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = sequence_length(text.substr(i));
        if (length == 0) return false;
        i += length;
    }
    return true;
}

}  // namespace tlv
