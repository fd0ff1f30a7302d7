// What a test reads off the cell buffer: the characters of one row, the attribute that the
// next text would get.
#pragma once

#include <string>

#include "console/screen_buffer.hpp"

namespace tlv {

inline std::string row_text(const ScreenBuffer& screen, int row) {
    std::string text;
    for (int column = 1; column <= ScreenBuffer::columns; ++column) {
        text += static_cast<char>(screen.cell(row, column).character);
    }
    return text;
}

inline int current_attribute(const ScreenBuffer& screen) {
    return attribute_of(screen.foreground(), screen.background());
}

}  // namespace tlv
