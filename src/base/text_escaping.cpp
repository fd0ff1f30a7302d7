// Escaping control characters, bidirectional controls, backslashes and broken UTF-8 for
// messages, on the one UTF-8 decoder.
#include "base/text_escaping.hpp"

#include "base/utf8.hpp"

namespace tlv {

namespace {

void escape(std::string& out, unsigned char byte) {
    static constexpr char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
}

// Characters shown as their bytes though well-formed: C0 controls, DEL, C1 controls, and the
// bidirectional controls that would reorder the rest of a line on the terminal.
bool escaped_character(char32_t character) {
    return character < 0x20 || (character >= 0x7F && character <= 0x9F) ||
           (character >= 0x202A && character <= 0x202E) || (character >= 0x2066 && character <= 0x2069);
}

#if defined(_WIN32)
constexpr bool backslash_escaped = false;  // the folder separator
#else
constexpr bool backslash_escaped = true;
#endif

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
        const Utf8Step step = decode_utf8(text.substr(i));
        if (step.result != Utf8Step::Result::character) {
            // Byte by byte: what follows the first byte is read afresh.
            escape(out, byte);
            ++i;
            continue;
        }
        if (escaped_character(step.character)) {
            for (std::size_t k = 0; k < step.length; ++k) escape(out, static_cast<unsigned char>(text[i + k]));
        } else {
            out.append(text.substr(i, step.length));
        }
        i += step.length;
    }
    return out;
}

bool valid_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const Utf8Step step = decode_utf8(text.substr(i));
        if (step.result != Utf8Step::Result::character) return false;
        i += step.length;
    }
    return true;
}

}  // namespace tlv
