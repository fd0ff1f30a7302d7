// Frames and the message line.
#include "screen/frames.hpp"

#include <array>
#include <string>

#include "console/colours.hpp"
#include "console/keys.hpp"
#include "console/screen_buffer.hpp"

namespace tlv {

namespace {

struct FramePieces {
    char top_left, horizontal, top_right, vertical, bottom_left, bottom_right;
};

// Code page 437 line characters, in the order of FrameStyle.
constexpr std::array<FramePieces, 2> frame_pieces{{
    {'\xDA', '\xC4', '\xBF', '\xB3', '\xC0', '\xD9'},
    {'\xC9', '\xCD', '\xBB', '\xBA', '\xC8', '\xBC'},
}};

constexpr int message_row = 24;
const std::string message_prefix = "MISTAKE - ";
const std::string message_suffix = " - press <ESC> ";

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
    for (int row = top + 1; row <= top + height - 1; ++row) {
        console.move_cursor(row, left);
        console.show_text(piece.vertical + repeat(' ', width - 2) + piece.vertical);
    }
    console.move_cursor(top + height, left);
    console.show_text(piece.bottom_left + repeat(piece.horizontal, width - 2) + piece.bottom_right);
    console.end_line();
}

void show_message_line(Console& console, const ProgramState& state) {
    console.move_cursor(message_row, 1);
    const std::string line = message_prefix + state.message_text + message_suffix;
    console.set_colour(colour::white + colour::blinking, colour::red);
    console.show_text(line);
    while (console.wait_key() != key::esc) {
    }
    console.move_cursor(message_row, 1);
    console.set_colour(colour::light_grey, colour::black);
    console.show_text(std::string(ScreenBuffer::columns - 1, ' '));  // column 80 is left alone
}

}  // namespace tlv
