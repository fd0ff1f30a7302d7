// The 80 x 25 cells as the console's CHAR_INFO cells, and the rectangle that changed: the
// screen half of the Windows console backend, pure.
#pragma once

#include <windows.h>

#include <array>
#include <optional>

#include "console/screen_buffer.hpp"

namespace tlv {

using ConsoleCells = std::array<CHAR_INFO, ScreenBuffer::rows * ScreenBuffer::columns>;

// One cell: its code page 437 glyph and its attribute byte, which means on the console what
// it means on the PC, but for bit 7 (blinking on the PC, a bright background on the
// console). A blinking cell shows its glyph while `blink_shown`, else a blank.
CHAR_INFO char_info_of(const Cell& cell, bool blink_shown);

// The whole screen in the given blink phase.
ConsoleCells console_cells_of(const ScreenBuffer& screen, bool blink_shown);

bool any_blinking(const ScreenBuffer& screen);

// The smallest rectangle (rows and columns from 0, inclusive) holding every cell that
// differs, or none when the two are the same.
std::optional<SMALL_RECT> changed_rectangle(const ConsoleCells& shown, const ConsoleCells& wanted);

}  // namespace tlv
