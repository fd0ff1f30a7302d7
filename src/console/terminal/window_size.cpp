// The request for a terminal size.
#include "console/terminal/window_size.hpp"

namespace tlv {

std::string resize_request(TerminalSize size) {
    return "\x1b[8;" + std::to_string(size.rows) + ";" + std::to_string(size.columns) + "t";
}

}  // namespace tlv
