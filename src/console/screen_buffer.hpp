// The 80 x 25 cell buffer: the truth of what the screen shows, with the screen's text rules.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tlv {

struct Cell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 0x07;  // background * 16 + foreground, + 128 for blink
    friend bool operator==(const Cell&, const Cell&) = default;
};

class ScreenBuffer {
public:
    static constexpr int rows = 25;
    static constexpr int columns = 80;

    void clear_screen();
    void move_cursor(int row, int column);
    void show_cursor() { cursor_visible_ = true; }
    void set_colour(int foreground);
    void set_colour(int foreground, int background);
    void show_text(std::string_view text);
    void end_line();
    int cursor_column() const { return column_; }
    int cursor_row() const { return row_; }
    bool cursor_visible() const { return cursor_visible_; }
    void write_cell(int row, int column, int character, int attribute);

    const Cell& cell(int row, int column) const;
    int foreground() const { return foreground_; }
    int background() const { return background_; }

private:
    void put(std::uint8_t character);
    void next_row();
    void scroll_up();

    std::array<Cell, rows * columns> cells_{};
    int row_ = 1;
    int column_ = 1;
    bool cursor_visible_ = true;
    int foreground_ = 7;
    int background_ = 0;
};

// The attribute byte of a colour pair (foreground 0-31, background 0-15).
std::uint8_t attribute_of(int foreground, int background);

}  // namespace tlv
