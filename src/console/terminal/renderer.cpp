// Building one frame of terminal output.
#include "console/terminal/renderer.hpp"

#include <array>

#include "console/cp437.hpp"

namespace tlv {

namespace {

// PC colour bits are blue 1, green 2, red 4; ANSI numbers have red 1 and blue 4.
constexpr std::array<int, 8> ansi_colour{0, 4, 2, 6, 1, 5, 3, 7};

// Unchanged cells up to this many are written again rather than jumped with a cursor move.
constexpr int longest_rewrite = 4;

void append_number(std::string& out, int n) { out += std::to_string(n); }

}  // namespace

void Renderer::move_to(std::string& out, int row, int column) {
    if (row == row_ && column == column_) return;
    const int terminal_row = row + options_.row_offset;
    const int terminal_column = column + options_.column_offset;
    out += "\x1b[";
    if (row == row_) {  // on the same row the shorter move names the column only
        append_number(out, terminal_column);
        out += 'G';
    } else {
        append_number(out, terminal_row);
        out += ';';
        append_number(out, terminal_column);
        out += 'H';
    }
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
        append_number(parameters, n);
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

void Renderer::put_glyph(std::string& out, std::uint8_t code) {
    if (options_.utf8) {
        if (code == 0) {
            out += ' ';
        } else if (code >= 0x20 && code < 0x7F) {
            out += static_cast<char>(code);
        } else {
            out += utf8_of(cp437_to_unicode(code));
        }
    } else {
        bool line_drawing = false;
        const char stand_in = ascii_stand_in(code, line_drawing);
        if (line_drawing != line_drawing_) {
            out += line_drawing ? "\x1b(0" : "\x1b(B";
            line_drawing_ = line_drawing;
        }
        out += stand_in;
    }
    // Autowrap is off: at the last column the cursor stays where it is; treat it as unknown.
    if (column_ >= ScreenBuffer::columns) {
        row_ = 0;
        column_ = 0;
    } else {
        ++column_;
    }
}

std::string Renderer::frame(const ScreenBuffer& screen) {
    std::string out;
    const bool redraw = !valid_;
    if (redraw) {
        out += "\x1b[0m\x1b[H\x1b[2J";
        row_ = 0;
        column_ = 0;
        attribute_ = -1;
        line_drawing_ = false;
        cursor_visible_ = true;  // unknown: state it again below
    }

    auto index = [](int row, int column) { return (row - 1) * ScreenBuffer::columns + (column - 1); };
    for (int row = 1; row <= ScreenBuffer::rows; ++row) {
        for (int column = 1; column <= ScreenBuffer::columns; ++column) {
            const Cell& wanted = screen.cell(row, column);
            if (!redraw && shown_[index(row, column)] == wanted) continue;
            // A short run of unchanged cells in the current colours is cheaper to write again.
            if (row == row_ && column > column_ && column - column_ <= longest_rewrite) {
                bool rewrite = true;
                for (int c = column_; c < column; ++c) {
                    rewrite = rewrite && screen.cell(row, c).attribute == attribute_;
                }
                if (rewrite) {
                    for (int c = column_; c < column;) put_glyph(out, screen.cell(row, c++).character);
                }
            }
            move_to(out, row, column);
            set_attribute(out, wanted.attribute);
            put_glyph(out, wanted.character);
            shown_[index(row, column)] = wanted;
        }
    }
    if (line_drawing_) {
        out += "\x1b(B";
        line_drawing_ = false;
    }

    const bool visible = screen.cursor_visible();
    if (visible) move_to(out, screen.cursor_row(), screen.cursor_column());
    if (redraw || visible != cursor_visible_) out += visible ? "\x1b[?25h" : "\x1b[?25l";
    cursor_visible_ = visible;
    valid_ = true;
    return out;
}

}  // namespace tlv
