// Conversions between numbers and texts.
#include "base/text.hpp"

#include <array>

#include "base/fault.hpp"

namespace tlv {

namespace {

// Accumulation stops growing here; no caller passes numbers near it.
constexpr std::int64_t saturation = std::int64_t{1} << 40;

// The -1 for any other character is what ends the digit loop in text_number.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Lower-case code page 437 letters and their capitals.
constexpr std::array<std::pair<unsigned char, unsigned char>, 7> accented_capitals{{
    {0x84, 0x8E}, {0x94, 0x99}, {0x81, 0x9A}, {0x82, 0x90},
    {0xA4, 0xA5}, {0x86, 0x8F}, {0x87, 0x80},
}};

}  // namespace

std::string number_text(std::int64_t value) {
    if (value < 0) return "-" + std::to_string(-value);
    return " " + std::to_string(value);
}

std::int64_t text_number(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;

    // The length check comes first so that text[i + 1] exists. A lone "&" falls through to the
    // decimal branch and gives 0.
    if (i + 1 < text.size() && text[i] == '&' && (text[i + 1] == 'h' || text[i + 1] == 'H')) {
        i += 2;
        // A leading zero keeps the number positive: "&hFFFF" gives -1, but "&h0FFFF" gives 65535.
        const bool first_digit_zero = i < text.size() && text[i] == '0';
        std::int64_t value = 0;
        bool any = false;
        for (; i < text.size() && hex_digit(text[i]) >= 0; ++i) {
            any = true;
            // Past the saturation point further digits are read but no longer counted, so the
            // multiplication cannot overflow.
            if (value < saturation) value = value * 16 + hex_digit(text[i]);
        }
        if (!any || first_digit_zero) return value;
        // Four-digit patterns with the top bit set are negative 16-bit numbers: 8000 hex is 32768
        // - 65536 = -32768. The next line does the same for 32 bits, while 10000 hex stays 65536.
        if (value >= 0x8000 && value <= 0xFFFF) return value - 0x10000;
        if (value >= 0x80000000LL && value <= 0xFFFFFFFFLL) return value - 0x100000000LL;
        return value;
    }

    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value < saturation) value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

// Digits come out lowest first and are reversed at the end: 26 yields "A", then "1", so "1A". The
// unsigned pattern turns -1 into "FFFF", and the do loop gives 0 its one digit.
std::string hex_text(std::int16_t value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    auto pattern = static_cast<std::uint16_t>(value);
    std::string reversed;
    do {
        reversed += digits[pattern % 16];
        pattern /= 16;
    } while (pattern != 0);
    return {reversed.rbegin(), reversed.rend()};
}

std::string upper_text(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        // Unsigned, as the accented codes lie above 7F hex and a signed char would never equal
        // them.
        const auto code = static_cast<unsigned char>(c);
        if (code >= 'a' && code <= 'z') {
            c = static_cast<char>(code - 'a' + 'A');
            continue;
        }
        for (const auto& [lower, upper] : accented_capitals) {
            if (code == lower) c = static_cast<char>(upper);
        }
    }
    return result;
}

// 258 is 0102 hex and becomes the bytes 02, 01.
std::string int16_bytes(std::int16_t value) {
    const auto pattern = static_cast<std::uint16_t>(value);
    return {static_cast<char>(pattern & 0xFF), static_cast<char>(pattern >> 8)};
}

std::int16_t bytes_int16(std::string_view text) {
    if (text.size() < 2) throw Fault(fault::illegal_function_call);
    // Without the unsigned step a byte from 80 hex on could be sign-extended and spoil the other
    // half.
    const auto low = static_cast<unsigned char>(text[0]);
    const auto high = static_cast<unsigned char>(text[1]);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

std::string command_tail(const std::vector<std::string>& arguments) {
    std::string joined;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) joined += ' ';
        joined += arguments[i];
    }
    // A text of blanks alone has no such position and gives an empty tail.
    const auto start = joined.find_first_not_of(' ');
    return start == std::string::npos ? std::string{} : joined.substr(start);
}

std::string right_text(std::string_view text, std::size_t n) {
    // The comparison comes first because the unsigned subtraction would wrap for a shorter text.
    return std::string(text.size() <= n ? text : text.substr(text.size() - n));
}

}  // namespace tlv
