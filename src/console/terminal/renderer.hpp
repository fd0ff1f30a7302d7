// Cells in, terminal bytes out: only what changed since the last frame, with the fewest
// cursor moves and colour changes. Pure: it never touches the terminal.
#pragma once

#include <array>
#include <string>

#include "console/screen_buffer.hpp"
#include "console/terminal/cursor_moves.hpp"

namespace tlv {

struct RenderOptions {
    bool utf8 = true;            // glyphs as UTF-8, else ASCII and line-drawing stand-ins
    bool linux_console = false;  // bright foregrounds as bold, for 8-colour consoles
    int row_offset = 0;          // where the 80 x 25 screen stands in a larger terminal
    int column_offset = 0;
    // The terminal erases in the current background colour (terminfo's bce): the clear then
    // leaves the screen's black, and the blanks on it need not be written.
    bool background_erase = false;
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
    // The clear that starts a full redraw, and what it leaves on the screen.
    void clear(std::string& out, const ScreenBuffer& screen);
    // True when a cell showing `shown` already looks as `wanted` does (a blank shows its
    // background alone; only under the cursor does its foreground show too).
    bool looks_the_same(const Cell& shown, const Cell& wanted) const;
    // Rewrites the unchanged cells between the cursor and `column` of its row when that is
    // shorter than a move over them and they come out right in the current colours.
    void rewrite_gap(std::string& out, const ScreenBuffer& screen, int row, int column);
    void move_to(std::string& out, int row, int column);
    void set_attribute(std::string& out, int attribute);
    void put_glyph(std::string& out, std::uint8_t code);
    std::string glyph(std::uint8_t code, bool& line_drawing) const;

    RenderOptions options_;
    bool valid_ = false;
    // What the terminal shows: a blank left by the clear has the clear's colours.
    std::array<Cell, ScreenBuffer::rows * ScreenBuffer::columns> shown_{};
    int cursor_cell_ = -1;  // the index of the cell under a visible cursor
    int row_ = 0;  // the terminal's cursor in screen coordinates; 0: unknown
    int column_ = 0;
    int attribute_ = -1;  // -1: unknown
    bool cursor_visible_ = false;
    bool line_drawing_ = false;  // the terminal's line-drawing set is selected
};

}  // namespace tlv
