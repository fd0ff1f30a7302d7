// Building one frame of terminal output.
#include "console/terminal/renderer.hpp"

#include <array>

#include "base/cp437.hpp"

namespace tlv {

namespace {

// PC colour bits are blue 1, green 2, red 4; ANSI numbers have red 1 and blue 4.
constexpr std::array<int, 8> ansi_colour{0, 4, 2, 6, 1, 5, 3, 7};

// A cursor move takes at most 8 bytes and a glyph at least 1: a longer run of unchanged cells
// is never cheaper to write again.
constexpr int longest_rewrite = 8;

constexpr int background_bits = 0x70;

bool shows_blank(std::uint8_t code) { return code == ' ' || code == 0; }

int index_of(int row, int column) { return (row - 1) * ScreenBuffer::columns + (column - 1); }

}  // namespace

bool Renderer::looks_the_same(const Cell& shown, const Cell& wanted) const {
    if (shown == wanted) return true;
    // A blank shows only its background. Where the clear leaves blanks in the colour set, a
    // blank is taken for what it shows; elsewhere it is written as its cell says.
    return options_.background_erase && shows_blank(shown.character) && shows_blank(wanted.character) &&
           (shown.attribute & background_bits) == (wanted.attribute & background_bits);
}

void Renderer::move_to(std::string& out, int row, int column) {
    const TerminalPlace from = row_ > 0 && column_ > 0
                                   ? TerminalPlace{row_ + options_.row_offset, column_ + options_.column_offset}
                                   : TerminalPlace{};
    out += cursor_move(from, {row + options_.row_offset, column + options_.column_offset});
    row_ = row;
    column_ = column;
}

void Renderer::set_attribute(std::string& out, int attribute) {
    if (attribute == attribute_) return;
    const int foreground = attribute & 0x0F;
    const int background = (attribute >> 4) & 0x07;
    const bool blink = (attribute & 0x80) != 0;
    const bool known = attribute_ >= 0;
    const int old_foreground = attribute_ & 0x0F;
    const int old_background = (attribute_ >> 4) & 0x07;
    const bool old_blink = (attribute_ & 0x80) != 0;

    std::string parameters;
    auto add = [&](int n) {
        if (!parameters.empty()) parameters += ';';
        parameters += std::to_string(n);
    };
    if (!known) add(0);
    if (!known || foreground != old_foreground) {
        const bool bright = foreground >= 8;
        const int base = ansi_colour[foreground & 7];
        if (options_.linux_console) {
            if (!known || bright != (old_foreground >= 8)) add(bright ? 1 : 22);
            if (!known || (foreground & 7) != (old_foreground & 7)) add(30 + base);
        } else {
            add((bright ? 90 : 30) + base);
        }
    }
    if (!known || background != old_background) add(40 + ansi_colour[background]);
    if (known ? blink != old_blink : blink) add(blink ? 5 : 25);
    out += "\x1b[" + parameters + "m";
    attribute_ = attribute;
}

std::string Renderer::glyph(std::uint8_t code, bool& line_drawing) const {
    line_drawing = false;
    if (!options_.utf8) return std::string(1, ascii_stand_in(code, line_drawing));
    if (code == 0) return " ";
    if (code >= 0x20 && code < 0x7F) return std::string(1, static_cast<char>(code));
    return utf8_of(cp437_to_unicode(code));
}

void Renderer::put_glyph(std::string& out, std::uint8_t code) {
    bool line_drawing = false;
    const std::string bytes = glyph(code, line_drawing);
    if (!options_.utf8 && line_drawing != line_drawing_) {
        out += line_drawing ? "\x1b(0" : "\x1b(B";
        line_drawing_ = line_drawing;
    }
    out += bytes;
    // Autowrap is off: at the last column the cursor stays where it is; treat it as unknown.
    if (column_ >= ScreenBuffer::columns) {
        row_ = 0;
        column_ = 0;
    } else {
        ++column_;
    }
}

void Renderer::rewrite_gap(std::string& out, const ScreenBuffer& screen, int row, int column) {
    if (row != row_ || column_ <= 0 || column_ >= column || column - column_ > longest_rewrite || attribute_ < 0) return;
    std::size_t bytes = 0;
    for (int c = column_; c < column; ++c) {
        const Cell& cell = screen.cell(row, c);
        const Cell written{cell.character, static_cast<std::uint8_t>(attribute_)};
        if (!(index_of(row, c) == cursor_cell_ ? written == cell : looks_the_same(written, cell))) return;
        bool line_drawing = false;
        bytes += glyph(cell.character, line_drawing).size();
        if (!options_.utf8 && line_drawing != line_drawing_) return;
    }
    const TerminalPlace here{row + options_.row_offset, column_ + options_.column_offset};
    if (bytes > cursor_move(here, {row + options_.row_offset, column + options_.column_offset}).size()) return;
    for (int c = column_; c < column; ++c) {
        const std::uint8_t character = screen.cell(row, c).character;
        put_glyph(out, character);
        shown_[index_of(row, c)] = Cell{character, static_cast<std::uint8_t>(attribute_)};
    }
}

void Renderer::clear(std::string& out, const ScreenBuffer& screen) {
    row_ = 0;  // the clear leaves the cursor where it was, which is not known
    column_ = 0;
    attribute_ = -1;
    line_drawing_ = false;
    cursor_visible_ = true;  // unknown: stated again at the end of the frame
    // Where the clear takes the colours set, it leaves the screen's black in the foreground of
    // the cell under the cursor: the blanks of the field being typed into, over which some
    // terminals draw the cursor in the cell's own colours. Elsewhere it is cleared in the
    // colours of the first cell, which is written first.
    const Cell& under_cursor = screen.cell(screen.cursor_row(), screen.cursor_column());
    const int colours = options_.background_erase ? under_cursor.attribute & 0x0F : screen.cell(1, 1).attribute;
    set_attribute(out, colours);
    out += "\x1b[2J";
    shown_.fill(Cell{' ', static_cast<std::uint8_t>(colours)});
}

std::string Renderer::frame(const ScreenBuffer& screen) {
    std::string out;
    const bool redraw = !valid_;
    if (redraw) clear(out, screen);
    // Without erasing in the background set, the clear left the terminal's own background.
    const bool every_cell = redraw && !options_.background_erase;
    // The cell under the cursor is sent in its own colours, blank or not.
    cursor_cell_ = screen.cursor_visible() ? index_of(screen.cursor_row(), screen.cursor_column()) : -1;

    for (int row = 1; row <= ScreenBuffer::rows; ++row) {
        for (int column = 1; column <= ScreenBuffer::columns; ++column) {
            const Cell& wanted = screen.cell(row, column);
            const int index = index_of(row, column);
            Cell& shown = shown_[index];
            if (!every_cell && (index == cursor_cell_ ? shown == wanted : looks_the_same(shown, wanted))) continue;
            rewrite_gap(out, screen, row, column);
            move_to(out, row, column);
            set_attribute(out, wanted.attribute);
            put_glyph(out, wanted.character);
            shown = wanted;
        }
    }
    if (line_drawing_) {
        out += "\x1b(B";
        line_drawing_ = false;
    }

    const bool visible = screen.cursor_visible();
    if (visible) move_to(out, screen.cursor_row(), screen.cursor_column());
    // A full redraw ends in the colours of the cell under the cursor, those that a character
    // typed there is echoed in, so that the echo is the character alone.
    if (redraw && visible) set_attribute(out, screen.cell(screen.cursor_row(), screen.cursor_column()).attribute);
    if (redraw || visible != cursor_visible_) out += visible ? "\x1b[?25h" : "\x1b[?25l";
    cursor_visible_ = visible;
    valid_ = true;
    return out;
}

}  // namespace tlv
