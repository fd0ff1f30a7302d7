// The cell buffer's rules: wrapping after column 80, the next-row rule, scrolling off row 25.
#include "console/screen_buffer.hpp"

#include <algorithm>

#include "base/precondition.hpp"

namespace tlv {

namespace {

// Rows and columns count from 1, so 0 is off the screen and row 25, column 80 is the last cell.
bool on_screen(int row, int column) {
    return row >= 1 && row <= ScreenBuffer::rows && column >= 1 && column <= ScreenBuffer::columns;
}

}  // namespace

std::uint8_t attribute_of(int foreground, int background) {
    // Foregrounds 16 to 31 are colours 0 to 15 with the blink bit. The background is cut to 0 to 7
    // so that it cannot reach that bit: foreground 20 on background 9 gives 16 + 4 + 128 = 148.
    const int blink = foreground >= 16 ? 128 : 0;
    return static_cast<std::uint8_t>((background % 8) * 16 + foreground % 16 + blink);
}

void ScreenBuffer::clear_screen() {
    // The blanks take the colours set now, so a new background must be set before the clear to
    // fill the screen.
    cells_.fill(Cell{' ', attribute_of(foreground_, background_)});
    row_ = 1;
    column_ = 1;
}

void ScreenBuffer::move_cursor(int row, int column) {
    expects(on_screen(row, column), "the cursor stays on the screen");
    row_ = row;
    column_ = column;
}

void ScreenBuffer::set_colour(int foreground) {
    expects(foreground >= 0 && foreground <= 31, "a foreground is 0 to 31");
    foreground_ = foreground;
}

void ScreenBuffer::set_colour(int foreground, int background) {
    expects(foreground >= 0 && foreground <= 31 && background >= 0 && background <= 15,
            "a foreground is 0 to 31, a background 0 to 15");
    foreground_ = foreground;
    background_ = background;
}

void ScreenBuffer::show_text(std::string_view text) {
    // A text that would cross the right edge moves whole to the next row: from column 76, five
    // characters end at 80 and stay, six move. A text longer than a row fits nowhere whole, so it
    // starts at the cursor and wraps in put().
    if (!text.empty() && text.size() <= columns &&
        column_ + static_cast<int>(text.size()) - 1 > columns) {
        next_row();
    }
    for (char c : text) put(static_cast<std::uint8_t>(c));
}

void ScreenBuffer::end_line() { next_row(); }

// Neither reads nor changes the cursor and the colours, and never scrolls.
void ScreenBuffer::write_cell(int row, int column, int character, int attribute) {
    expects(on_screen(row, column) && character >= 0 && character <= 255 && attribute >= 0 && attribute <= 255,
            "a cell on the screen, a character and an attribute of one byte");
    cells_[(row - 1) * columns + (column - 1)] =
        Cell{static_cast<std::uint8_t>(character), static_cast<std::uint8_t>(attribute)};
}

const Cell& ScreenBuffer::cell(int row, int column) const {
    expects(on_screen(row, column), "a cell on the screen");
    return cells_[(row - 1) * columns + (column - 1)];
}

void ScreenBuffer::put(std::uint8_t character) {
    cells_[(row_ - 1) * columns + (column_ - 1)] =
        Cell{character, attribute_of(foreground_, background_)};
    // The wrap comes at once, not with the next character: writing row 25, column 80 scrolls the
    // screen, and a full row followed by end_line() leaves an empty one.
    if (column_ < columns) {
        ++column_;
    } else {
        next_row();
    }
}

void ScreenBuffer::next_row() {
    column_ = 1;
    if (row_ < rows) {
        ++row_;
    } else {
        scroll_up();
    }
}

void ScreenBuffer::scroll_up() {
    // Copying forwards is right for this overlap, since the target lies before the source. The
    // last row keeps its old cells until the fill below.
    std::copy(cells_.begin() + columns, cells_.end(), cells_.begin());
    std::fill(cells_.end() - columns, cells_.end(), Cell{' ', attribute_of(foreground_, background_)});
}

}  // namespace tlv
