// Choosing the cheapest cursor move. Every sequence here is one that every terminal in use
// understands: CUP, CHA, the four relative moves, carriage return, line feed after it, and
// backspace. A bare line feed is not used: a terminal in newline mode would also return.
#include "console/terminal/cursor_moves.hpp"

#include <initializer_list>

namespace tlv {

namespace {

std::string csi(int n, char final_byte) {
    // A parameter of 1 is the default, so it is left out.
    return "\x1b[" + (n == 1 ? std::string() : std::to_string(n)) + final_byte;
}

// CUP: row and column; column 1 may be left out, and so may row 1 with it.
std::string absolute(TerminalPlace to) {
    if (to.column == 1) return to.row == 1 ? "\x1b[H" : "\x1b[" + std::to_string(to.row) + "H";
    return "\x1b[" + std::to_string(to.row) + ";" + std::to_string(to.column) + "H";
}

// Along the row the cursor is on.
std::string along_the_row(int from, int to) {
    if (to == from) return "";
    if (to == 1) return "\r";
    if (to > from) {
        const std::string forward = csi(to - from, 'C');
        const std::string column = csi(to, 'G');
        return forward.size() <= column.size() ? forward : column;
    }
    std::string back(static_cast<std::size_t>(from - to), '\b');
    for (const std::string& other : {csi(from - to, 'D'), csi(to, 'G')}) {
        if (other.size() < back.size()) back = other;
    }
    return back;
}

}  // namespace

std::string cursor_move(TerminalPlace from, TerminalPlace to) {
    if (from == to) return "";
    std::string best = absolute(to);
    if (!from.known()) return best;
    auto consider = [&best](const std::string& candidate) {
        if (candidate.size() < best.size()) best = candidate;
    };
    if (to.row == from.row) consider(along_the_row(from.column, to.column));
    if (to.column == from.column) consider(csi(to.row > from.row ? to.row - from.row : from.row - to.row, to.row > from.row ? 'B' : 'A'));
    if (to.row == from.row + 1) consider("\r\n" + along_the_row(1, to.column));
    return best;
}

}  // namespace tlv
