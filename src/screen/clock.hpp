// The running clock on row 1, written straight into the cells.
#pragma once

#include <string_view>

#include "console/console.hpp"

namespace tlv {

// Writes the text into consecutive cells without moving the cursor or changing the colours.
void put_screen_text(Console& console, int row, int column, std::string_view text, int foreground,
                     int background);

inline constexpr int clock_row = 1;
inline constexpr int clock_column = 69;

// The time of day at row 1, columns 69 to 76, light grey on black; the cursor and the
// colours of the output under way stay as they were, since it runs between any two steps.
void show_clock(Console& console);

}  // namespace tlv
