// The message line and its wait for Esc.
#include "screen/message_line.hpp"

#include <string>

#include "console/colours.hpp"
#include "console/keys.hpp"
#include "console/screen_buffer.hpp"

namespace tlv {

namespace {

// Shows one message and blocks until it is acknowledged, then wipes the row.
constexpr int message_row = 24;
constexpr std::string_view message_prefix = "MISTAKE - ";
constexpr std::string_view message_suffix = " - press <ESC> ";

}  // namespace

void show_message_line(Console& console, std::string_view message) {
    console.move_cursor(message_row, 1);
    // The fixed texts take 10 and 15 characters, so a message of up to 54 stays within column 79.
    const std::string line = std::string(message_prefix) + std::string(message) + std::string(message_suffix);
    console.set_colour(colour::white + colour::blinking, colour::red);
    console.show_text(line);
    // Any other key is read and dropped.
    while (console.wait_key() != key::esc) {
    }
    console.move_cursor(message_row, 1);
    // Set before the blanks are written, which would otherwise be painted in red.
    console.set_colour(colour::light_grey, colour::black);
    console.show_text(std::string(ScreenBuffer::columns - 1, ' '));  // column 80 is left alone
}

}  // namespace tlv
