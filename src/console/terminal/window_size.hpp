// The terminal's size in character cells, and the window operation that asks for another
// one (CSI 8 ; rows ; columns t), which many terminals honour and the rest ignore.
#pragma once

#include <string>

namespace tlv {

struct TerminalSize {
    int rows;
    int columns;
    bool operator==(const TerminalSize&) const = default;
};

// Whether the 80 x 25 screen fits.
bool holds_the_screen(TerminalSize size);
// The smallest size, no smaller than `size`, that holds the screen.
TerminalSize grown_to_hold_the_screen(TerminalSize size);
// The bytes that ask the terminal to take this size.
std::string resize_request(TerminalSize size);

}  // namespace tlv
