// The clock refresh that the ticker runs once a second.
#include "screen/clock.hpp"

#include "console/colours.hpp"
#include "console/screen_buffer.hpp"

namespace tlv {

void put_screen_text(Console& console, int row, int column, std::string_view text, int foreground,
                     int background) {
    // The attribute packs both colours into one number, background in the high four bits:
    // foreground 7 on background 0 gives 7, and 0 on 7 gives 112.
    const int attribute = background * 16 + foreground;
    for (char c : text) {
        console.write_cell(row, column, static_cast<unsigned char>(c), attribute);
        // Columns count from 1, so text passing the last column continues at column 1 of the next
        // row.
        if (++column > ScreenBuffer::columns) {
            column = 1;
            ++row;
        }
    }
}

void show_clock(Console& console) {
    put_screen_text(console, clock_row, clock_column, console.now_text(), colour::light_grey, colour::black);
}

}  // namespace tlv
