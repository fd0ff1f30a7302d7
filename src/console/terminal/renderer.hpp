// Cells in, terminal bytes out: only what changed since the last frame, with the fewest
// cursor moves and colour changes. Pure: it never touches the terminal.
#pragma once

#include <array>
#include <string>

#include "console/screen_buffer.hpp"

namespace tlv {

struct RenderOptions {
    bool utf8 = true;            // glyphs as UTF-8, else ASCII and line-drawing stand-ins
    bool linux_console = false;  // bright foregrounds as bold, for 8-colour consoles
    int row_offset = 0;          // where the 80 x 25 screen stands in a larger terminal
    int column_offset = 0;
};

class Renderer {
public:
    explicit Renderer(RenderOptions options = {}) : options_(options) {}

    // The bytes that bring the terminal from the last frame to these cells and cursor.
    std::string frame(const ScreenBuffer& screen);
    // New options (a new terminal size): the next frame redraws everything.
    void set_options(const RenderOptions& options) {
        options_ = options;
        valid_ = false;
    }

private:
    void move_to(std::string& out, int row, int column);
    void set_attribute(std::string& out, int attribute);
    void put_glyph(std::string& out, std::uint8_t code);

    RenderOptions options_;
    bool valid_ = false;
    std::array<Cell, ScreenBuffer::rows * ScreenBuffer::columns> shown_{};
    int row_ = 0;  // the terminal's cursor in screen coordinates; 0: unknown
    int column_ = 0;
    int attribute_ = -1;  // -1: unknown
    bool cursor_visible_ = false;
    bool line_drawing_ = false;  // the terminal's line-drawing set is selected
};

}  // namespace tlv
