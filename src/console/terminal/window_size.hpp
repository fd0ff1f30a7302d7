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

bool holds_the_screen(TerminalSize size);
// The smallest size, no smaller than `size`, that holds the screen: a terminal wider or
// taller than needed keeps that side.
TerminalSize grown_to_hold_the_screen(TerminalSize size);
std::string resize_request(TerminalSize size);

}  // namespace tlv
