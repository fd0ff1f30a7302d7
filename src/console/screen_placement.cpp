// The placement of the screen in a window, and the size notice, for every backend.
#include "console/screen_placement.hpp"

#include <algorithm>

#include "console/screen_buffer.hpp"

namespace tlv {

namespace {

std::string needed_size() { return std::to_string(ScreenBuffer::columns) + " x " + std::to_string(ScreenBuffer::rows); }

// A line of the notice broken at blanks into pieces no wider than `width` (a word wider than
// that is cut).
std::vector<std::string> broken(const std::string& line, int width) {
    // At least 1, so that each pass shortens the rest and the loop ends even for a width of 0.
    const auto limit = static_cast<std::size_t>(std::max(width, 1));
    std::vector<std::string> pieces;
    std::string rest = line;
    while (rest.size() > limit) {
        // The search includes the position just past the piece, so a word that exactly fills the
        // width stays whole: "hello world" at width 5 is cut at 5.
        std::size_t cut = rest.rfind(' ', limit);
        // A blank at position 0 would give an empty piece, so it counts as no blank.
        if (cut == std::string::npos || cut == 0) cut = limit;
        pieces.push_back(rest.substr(0, cut));
        // The blank at the cut is dropped, while a cut inside a word loses no character.
        rest = rest.substr(rest[cut] == ' ' ? cut + 1 : cut);
    }
    // An empty line comes back as one empty piece, which keeps its row in the notice.
    pieces.push_back(rest);
    return pieces;
}

}  // namespace

bool holds_the_screen(WindowSize size) {
    return size.rows >= ScreenBuffer::rows && size.columns >= ScreenBuffer::columns;
}

WindowSize grown_to_hold_the_screen(WindowSize size) {
    // Each side grows by itself: 30 rows by 60 columns becomes 30 by 80.
    return {std::max(size.rows, ScreenBuffer::rows), std::max(size.columns, ScreenBuffer::columns)};
}

ScreenOffset screen_offset(WindowSize window) {
    // A window of 30 rows has 5 spare, so 2 go above and 3 below. A side too small gets offset 0,
    // not a negative one.
    return {std::max(window.rows - ScreenBuffer::rows, 0) / 2, std::max(window.columns - ScreenBuffer::columns, 0) / 2};
}

std::vector<PlacedLine> size_notice(WindowSize window) {
    const std::string paragraphs[] = {
        "tlvconfig needs a terminal of " + needed_size(),
        "this one is " + std::to_string(window.columns) + " x " + std::to_string(window.rows),
        "",
        "enlarge the window to " + needed_size() + ",",
        "or press Ctrl+C to leave without saving",
        "(a new file is then removed)",
    };
    std::vector<std::string> lines;
    for (const std::string& paragraph : paragraphs) {
        for (std::string& piece : broken(paragraph, window.columns)) lines.push_back(std::move(piece));
    }
    std::vector<PlacedLine> placed;
    // Six lines in 20 rows start at row 8, from 14 / 2 + 1. A block taller than the window starts
    // at row 1, so its end is what gets lost.
    const int first_row = std::max((window.rows - static_cast<int>(lines.size())) / 2, 0) + 1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int row = first_row + static_cast<int>(i);
        if (row > window.rows) break;
        // Skipped only after its row was counted, so the gap between the paragraphs remains.
        if (lines[i].empty()) continue;
        const int column = std::max((window.columns - static_cast<int>(lines[i].size())) / 2, 0) + 1;
        placed.push_back({row, column, lines[i]});
    }
    return placed;
}

}  // namespace tlv
