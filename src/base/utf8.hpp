// UTF-8, one character at a time: the one decoder that the key decoder, the code page 437
// conversion and the escaping of names share, and the encoder of the glyphs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tlv {

struct Utf8Step {
    enum class Result {
        character,   // `character`, from the first `length` bytes
        incomplete,  // the bytes so far begin a character: more are needed
        invalid,     // not UTF-8 (a stray or over-long form, a surrogate, past U+10FFFF): drop `length` bytes
    };
    Result result;
    char32_t character;
    std::size_t length;
};

// The character at the start of `bytes` (not empty). A sequence broken by a byte that cannot
// continue it is invalid up to that byte, which is read afresh.
Utf8Step decode_utf8(std::string_view bytes);

// UTF-8 bytes of a Unicode character.
std::string utf8_of(char32_t character);

}  // namespace tlv
