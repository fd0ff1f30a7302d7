// What the fuzz targets of tlvfile's readers hold every message to: it sends a terminal
// nothing, and the escaping it shows maps back to one text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/utf8.hpp"

namespace tlv::fuzzing {

// Well-formed UTF-8 with no control character (C0, DEL, C1) and no bidirectional control
// (U+202A to U+202E, U+2066 to U+2069): nothing a terminal would act on or reorder by.
inline bool safe_for_a_terminal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const Utf8Step step = decode_utf8(text.substr(i));
        if (step.result != Utf8Step::Result::character) return false;
        const char32_t c = step.character;
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) {
            return false;
        }
        i += step.length;
    }
    return true;
}

// The text that an escaped text of POSIX stands for: \xNN as its byte (two lower-case
// hexadecimal digits), \\ as one backslash; nothing for a backslash that begins neither.
inline std::optional<std::string> unescaped(std::string_view escaped) {
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '\\') {
            out += escaped[i];
        } else if (i + 1 < escaped.size() && escaped[i + 1] == '\\') {
            out += '\\';
            i += 1;
        } else if (i + 3 < escaped.size() && escaped[i + 1] == 'x' && digit(escaped[i + 2]) >= 0 &&
                   digit(escaped[i + 3]) >= 0) {
            out += static_cast<char>(digit(escaped[i + 2]) * 16 + digit(escaped[i + 3]));
            i += 3;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

}  // namespace tlv::fuzzing
