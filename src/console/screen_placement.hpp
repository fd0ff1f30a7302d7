// Where the 80 x 25 screen stands in a window of any size, and what a window too small for it
// shows instead: one rule for every backend.
#pragma once

#include <string>
#include <vector>

namespace tlv {

// A window's size in character cells.
struct WindowSize {
    int rows;
    int columns;
    bool operator==(const WindowSize&) const = default;
};

bool holds_the_screen(WindowSize size);
// The smallest size, no smaller than `size`, that holds the screen: a window wider or taller
// than needed keeps that side.
WindowSize grown_to_hold_the_screen(WindowSize size);

// The rows above and the columns left of the screen in a window that holds it: the screen
// stands centred, the odd cell of a margin below or to the right.
struct ScreenOffset {
    int rows;
    int columns;
    bool operator==(const ScreenOffset&) const = default;
};
ScreenOffset screen_offset(WindowSize window);

// One line of text at a row and column (from 1) of the window.
struct PlacedLine {
    int row;
    int column;
    std::string text;
    bool operator==(const PlacedLine&) const = default;
};

// The notice a window too small for the screen shows on a blank window: the size needed, the
// size it has, and the two ways on. Each line centred, the block centred; a line wider than
// the window is broken at blanks, and rows past the window are left out.
std::vector<PlacedLine> size_notice(WindowSize window);

}  // namespace tlv
