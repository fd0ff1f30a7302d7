// The terminal's size in character cells, and the window operation that asks for another
// one (CSI 8 ; rows ; columns t), which many terminals honour and the rest ignore.
#pragma once

#include <string>

#include "console/screen_placement.hpp"

namespace tlv {

using TerminalSize = WindowSize;

std::string resize_request(TerminalSize size);

}  // namespace tlv
