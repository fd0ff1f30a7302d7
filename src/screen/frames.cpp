// Frames of code page 437 line characters.
#include "screen/frames.hpp"

#include <array>
#include <string>

#include "console/colours.hpp"

namespace tlv {

namespace {

// Draws a box row by row from the top down, its pieces looked up by the numeric value of the
// style. The inside is written as blanks, so whatever belongs in a box has to be drawn after it.
struct FramePieces {
    char top_left, horizontal, top_right, vertical, bottom_left, bottom_right;
};

// Code page 437 line characters, in the order of FrameStyle.
constexpr std::array<FramePieces, 2> frame_pieces{{
    {'\xDA', '\xC4', '\xBF', '\xB3', '\xC0', '\xD9'},
    {'\xC9', '\xCD', '\xBB', '\xBA', '\xC8', '\xBC'},
}};

// A count of zero or less gives an empty string; cast to size_t, a negative one would ask for a
// huge length.
std::string repeat(char c, int n) { return n > 0 ? std::string(static_cast<std::size_t>(n), c) : ""; }

}  // namespace

void draw_frame(Console& console, int left, int top, int width, int height, int foreground,
                int background, FrameStyle style) {
    const FramePieces& piece = frame_pieces[static_cast<std::size_t>(style)];
    console.set_colour(foreground, background);
    console.move_cursor(top, left);
    console.show_text(std::string(1, piece.top_left));
    console.move_cursor(top, left + 1);
    console.show_text(repeat(piece.horizontal, width - 2) + piece.top_right);
    console.end_line();
    // The sides stand between the edges, so a box takes height + 1 rows: top 2 with height 14
    // gives sides on rows 3 to 15 and the bottom edge on row 16.
    for (int row = top + 1; row <= top + height - 1; ++row) {
        console.move_cursor(row, left);
        console.show_text(piece.vertical + repeat(' ', width - 2) + piece.vertical);
    }
    console.move_cursor(top + height, left);
    console.show_text(piece.bottom_left + repeat(piece.horizontal, width - 2) + piece.bottom_right);
    console.end_line();
}

}  // namespace tlv
