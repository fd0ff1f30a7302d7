// The shortest bytes that take the terminal's cursor from where it is to another cell:
// an absolute position, or a move relative to the cursor where that is shorter.
#pragma once

#include <string>

namespace tlv {

// A place on the terminal, 1-based; a row or column of 0 means the place is not known.
struct TerminalPlace {
    int row = 0;
    int column = 0;
    bool known() const { return row > 0 && column > 0; }
    bool operator==(const TerminalPlace&) const = default;
};

// The bytes that move the cursor from `from` to `to` (`to` known), "" when it is there.
std::string cursor_move(TerminalPlace from, TerminalPlace to);

}  // namespace tlv
