// The parameter catalogue: what the program edits, with labels, bounds, help and defaults.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tlv {

enum class Kind : int { text = 4, decimal = 5, hexadecimal = 6 };

using HelpLines = std::array<std::string_view, 4>;

struct Parameter {
    std::string_view short_name;  // how the command line names it
    std::string_view label;
    int width;
    Kind kind;
    std::int16_t minimum;
    std::int16_t maximum;
    HelpLines help_lines;
    std::string_view default_text;
    std::string_view field;  // the record field that stores it
};

inline constexpr int parameter_count = 16;

// The row of parameter p, which must be 1 to 16.
const Parameter& parameter(int p);
// The parameter whose short name this is exactly; 0 for none.
int parameter_by_short_name(std::string_view short_name);

extern const HelpLines save_help_lines;

// Month m, which must be 1 to 12, as its three-letter name.
std::string_view month_name(int m);

}  // namespace tlv
