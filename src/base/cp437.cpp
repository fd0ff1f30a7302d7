// The code page 437 table.
#include "base/cp437.hpp"

#include <array>
#include <string>
#include <utility>

namespace tlv {

namespace {

// Converts both ways between code page 437 bytes and Unicode, and on top of that turns UTF-8 into
// keyboard bytes, words the reason for a refusal and picks terminal substitutes. One table indexed
// by byte serves both directions: a plain lookup forward, a linear search backward. typed_text and
// untyped_reason walk their input with the same decoding loop and matching tests, so a change to
// what one accepts has to be made in the other, or a refused text gets an empty reason. Nothing is
// remembered between calls.
constexpr std::array<char16_t, 256> unicode_of{
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Characters that look the same as a code page 437 glyph and are typed in their place.
constexpr std::array<std::pair<char16_t, std::uint8_t>, 3> look_alikes{{
    {0x03B2, 0xE1},  // Greek beta for sharp s
    {0x03BC, 0xE6},  // Greek mu for micro sign
    {0x2126, 0xEA},  // ohm sign for omega
}};

// Terminal line-drawing letters (DEC special graphics) for the frame and block characters.
constexpr std::array<std::pair<std::uint8_t, char>, 30> line_drawing_letters{{
    {0xDA, 'l'}, {0xBF, 'k'}, {0xC0, 'm'}, {0xD9, 'j'}, {0xC4, 'q'}, {0xB3, 'x'},
    {0xC9, 'l'}, {0xBB, 'k'}, {0xC8, 'm'}, {0xBC, 'j'}, {0xCD, 'q'}, {0xBA, 'x'},
    {0xC3, 't'}, {0xB4, 'u'}, {0xC1, 'v'}, {0xC2, 'w'}, {0xC5, 'n'},
    {0xCC, 't'}, {0xB9, 'u'}, {0xCA, 'v'}, {0xCB, 'w'}, {0xCE, 'n'},
    {0xB0, 'a'}, {0xB1, 'a'}, {0xB2, 'a'}, {0xDB, 'a'},
    {0xF8, 'f'}, {0xF1, 'g'}, {0xF3, 'y'}, {0xF2, 'z'},
}};

}  // namespace

// Needs no range check: a byte has 256 values and the table 256 entries.
char32_t cp437_to_unicode(std::uint8_t code) { return unicode_of[code]; }

std::optional<std::uint8_t> unicode_to_cp437(char32_t character) {
    // The counter is wider than a byte because it must reach 256 to end the loop.
    for (std::size_t code = 0; code < unicode_of.size(); ++code) {
        if (unicode_of[code] == character) return static_cast<std::uint8_t>(code);
    }
    // Reached only when the table has no exact match. The mapping is one-way: U+03BC gives E6, but
    // E6 turns back into U+00B5.
    for (const auto& [look_alike, code] : look_alikes) {
        if (look_alike == character) return code;
    }
    return std::nullopt;
}

std::optional<std::string> typed_text(std::string_view utf8) {
    std::string typed;
    while (!utf8.empty()) {
        const Utf8Step step = decode_utf8(utf8);
        // A sequence cut off at the end counts as broken too, since no more bytes will come; what
        // was converted so far is dropped.
        if (step.result != Utf8Step::Result::character) return std::nullopt;
        utf8.remove_prefix(step.length);
        if (step.character >= 0x20 && step.character < 0x7F) {
            typed += static_cast<char>(step.character);
            continue;
        }
        const auto code = unicode_to_cp437(step.character);
        // A match below 80 hex is a picture whose byte would act as a control code: U+263A finds
        // 01 and is refused, while U+00E9 finds 82 and is taken.
        if (!code || *code < 0x80) return std::nullopt;
        typed += static_cast<char>(*code);
    }
    return typed;
}

std::string untyped_reason(std::string_view utf8) {
    // Fills the digits from the right, so 9 in four digits is "0009"; a value too large for the
    // width would lose its high digits.
    const auto hex = [](unsigned value, std::size_t digits) {
        std::string text(digits, '0');
        for (std::size_t i = digits; i-- > 0; value >>= 4) text[i] = "0123456789ABCDEF"[value & 0xF];
        return text;
    };
    while (!utf8.empty()) {
        const Utf8Step step = decode_utf8(utf8);
        // The byte reported is the first of the broken sequence, even when a later byte broke it:
        // for C3 41 it is C3.
        if (step.result != Utf8Step::Result::character) {
            // A Latin-1 or other 8-bit locale's character arrives as such a byte.
            return "takes UTF-8, whatever the locale: byte " + hex(static_cast<unsigned char>(utf8[0]), 2) +
                   " is not UTF-8";
        }
        utf8.remove_prefix(step.length);
        if (step.character >= 0x20 && step.character < 0x7F) continue;
        const unsigned code = static_cast<unsigned>(step.character);
        // At least four digits, more only when needed: U+0009, but U+1F600.
        const std::string named = "U+" + hex(code, code > 0xFFFFF ? 6 : code > 0xFFFF ? 5 : 4);
        const std::string taken = "takes only characters that can be typed: ";
        // Tested before the table is searched, because U+0000 is in it at code 0 and would
        // otherwise be reported as a picture.
        if (step.character < 0x20 || (step.character >= 0x7F && step.character < 0xA0)) {
            return taken + named + " is a control character";
        }
        const auto cp437 = unicode_to_cp437(step.character);
        if (!cp437) return taken + named + " has no code page 437 form";
        if (*cp437 < 0x80) return taken + named + " is code page 437's picture of a control character";
    }
    return "";
}

char ascii_stand_in(std::uint8_t code, bool& line_drawing) {
    // Cleared first, so that no value from an earlier call survives on the returns that leave it
    // alone.
    line_drawing = false;
    if (code >= 0x20 && code < 0x7F) return static_cast<char>(code);
    if (code == 0 || code == 0xFF) return ' ';
    // The letter means a line only in the terminal's line-drawing set, hence the flag. Double
    // frames come out single: C9 and DA both give 'l'.
    for (const auto& [cp437, letter] : line_drawing_letters) {
        if (cp437 == code) {
            line_drawing = true;
            return letter;
        }
    }
    // Accented letters end here, as do the glyphs of 1 to 31 and 127.
    return '?';
}

}  // namespace tlv
