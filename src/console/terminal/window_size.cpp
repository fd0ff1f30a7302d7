// Sizes that hold the screen and the request for one.
#include "console/terminal/window_size.hpp"

#include <algorithm>

#include "console/screen_buffer.hpp"

namespace tlv {

bool holds_the_screen(TerminalSize size) {
    return size.rows >= ScreenBuffer::rows && size.columns >= ScreenBuffer::columns;
}

TerminalSize grown_to_hold_the_screen(TerminalSize size) {
    return {std::max(size.rows, ScreenBuffer::rows), std::max(size.columns, ScreenBuffer::columns)};
}

std::string resize_request(TerminalSize size) {
    return "\x1b[8;" + std::to_string(size.rows) + ";" + std::to_string(size.columns) + "t";
}

}  // namespace tlv
