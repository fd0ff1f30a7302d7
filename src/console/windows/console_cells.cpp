// Cells to CHAR_INFO, and the rectangle that one WriteConsoleOutputW sends.
#include "console/windows/console_cells.hpp"

#include "base/cp437.hpp"

namespace tlv {

namespace {

constexpr std::uint8_t blink_bit = 0x80;

// Compares only the character and attribute that char_info_of fills in, since CHAR_INFO has no
// comparison of its own.
bool same(const CHAR_INFO& a, const CHAR_INFO& b) {
    return a.Char.UnicodeChar == b.Char.UnicodeChar && a.Attributes == b.Attributes;
}

}  // namespace

CHAR_INFO char_info_of(const Cell& cell, bool blink_shown) {
    const bool blinking = (cell.attribute & blink_bit) != 0;
    CHAR_INFO out{};
    // Code 0 has no glyph: a blank, as on the PC.
    const char32_t glyph = cell.character == 0 ? U' ' : cp437_to_unicode(cell.character);
    // Hiding a blinking cell swaps the glyph alone; its colours stay, so the background does not
    // flicker between phases.
    out.Char.UnicodeChar = (blinking && !blink_shown) ? L' ' : static_cast<WCHAR>(glyph);
    // Attribute 0x9E goes out as 0x1E in either phase.
    out.Attributes = static_cast<WORD>(cell.attribute & ~blink_bit);
    return out;
}

ConsoleCells console_cells_of(const ScreenBuffer& screen, bool blink_shown) {
    ConsoleCells out{};
    for (int row = 1; row <= ScreenBuffer::rows; ++row) {
        for (int column = 1; column <= ScreenBuffer::columns; ++column) {
            // Rows and columns count from 1 in the screen buffer but from 0 here: row 25, column
            // 80 lands at index 24 * 80 + 79 = 1999, the last.
            out[static_cast<std::size_t>((row - 1) * ScreenBuffer::columns + column - 1)] =
                char_info_of(screen.cell(row, column), blink_shown);
        }
    }
    return out;
}

bool any_blinking(const ScreenBuffer& screen) {
    for (int row = 1; row <= ScreenBuffer::rows; ++row) {
        for (int column = 1; column <= ScreenBuffer::columns; ++column) {
            if ((screen.cell(row, column).attribute & blink_bit) != 0) return true;
        }
    }
    return false;
}

std::optional<SMALL_RECT> changed_rectangle(const ConsoleCells& shown, const ConsoleCells& wanted) {
    // The bounds start inside out, so the first differing cell sets all four, and a bottom still
    // at -1 means that none differed.
    SHORT top = ScreenBuffer::rows, left = ScreenBuffer::columns, bottom = -1, right = -1;
    for (SHORT row = 0; row < ScreenBuffer::rows; ++row) {
        for (SHORT column = 0; column < ScreenBuffer::columns; ++column) {
            const auto i = static_cast<std::size_t>(row * ScreenBuffer::columns + column);
            if (same(shown[i], wanted[i])) continue;
            // Differences at row 2, column 5 and row 4, column 3 give left 3, top 2, right 5,
            // bottom 4, unchanged cells between them included.
            if (row < top) top = row;
            if (row > bottom) bottom = row;
            if (column < left) left = column;
            if (column > right) right = column;
        }
    }
    if (bottom < 0) return std::nullopt;
    return SMALL_RECT{left, top, right, bottom};
}

}  // namespace tlv
