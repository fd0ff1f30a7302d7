// The header, the boxes, the parameter list and the help area.
#include "screen/layout.hpp"

#include <string>

#include "console/colours.hpp"
#include "console/screen_buffer.hpp"
#include "console/text.hpp"
#include "screen/frames.hpp"

namespace tlv {

namespace {

constexpr int help_first_row = 18;
constexpr int help_column = 5;

constexpr std::string_view brand_initials = "TEL";
constexpr int brand_column = 25;  // where the brand word stands in the heading

}  // namespace

ListPosition list_position(int p) {
    parameter(p);  // refuses numbers outside the catalogue
    if (p <= 8) return {3 + p, 10, 35};
    return {p - 5, 45, 70};
}

void draw_header(Console& console, const ProgramState& state) {
    console.move_cursor(25, 10);
    console.set_colour(colour::magenta);
    console.show_text(state.title_text);
    console.show_text(state.version_text);

    console.move_cursor(1, 1);
    console.set_colour(colour::yellow);
    console.show_text("Date : ");
    console.set_colour(colour::light_grey);
    const std::string today = console.today_text();  // MM-DD-YYYY
    const int month = static_cast<int>(text_number(today.substr(0, 2)));
    console.show_text(today.substr(3, 2) + " " + std::string(month_name(month)) + " " + today.substr(8, 2));
    console.set_colour(colour::yellow);
    console.show_text(heading_text);
    console.end_line();
    console.set_colour(colour::light_grey);
}

void rewrite_brand_initials(Console& console) {
    console.move_cursor(1, brand_column);
    console.set_colour(colour::yellow);
    console.show_text(brand_initials);
    console.set_colour(colour::light_grey);
}

void draw_boxes(Console& console) {
    // Both boxes leave column 80 free.
    constexpr int box_width = ScreenBuffer::columns - 1;
    draw_frame(console, 1, 2, box_width, 14, colour::blue, colour::black, FrameStyle::single);
    draw_frame(console, 1, 17, box_width, 5, colour::blue, colour::black, FrameStyle::single);
}

void show_labels(Console& console, const ProgramState& state) {
    for (int p = 1; p <= state.listed_count; ++p) {
        const ListPosition at = list_position(p);
        console.move_cursor(at.row, at.label_column);
        console.set_colour(colour::green);
        console.show_text(parameter(p).label);
        console.move_cursor(at.row, at.bracket_column);
        console.set_colour(colour::green);
        console.show_text("[" + std::string(static_cast<std::size_t>(parameter(p).width), ' ') + "]");
        console.end_line();
    }
}

void show_value(Console& console, int p, std::string_view text) {
    const ListPosition at = list_position(p);
    console.move_cursor(at.row, at.bracket_column + 1);
    std::string shown(text);
    const auto width = static_cast<std::size_t>(parameter(p).width);
    if (shown.size() < width) shown.resize(width, ' ');
    console.show_text(shown);
}

void show_values(Console& console, const ProgramState& state) {
    for (int p = 1; p <= state.listed_count; ++p) {
        console.set_colour(colour::light_grey);
        show_value(console, p, state.value_text[p]);
        console.end_line();
    }
}

void show_save_help(Console& console, int foreground, const HelpLines& lines) {
    for (int j = 0; j < 4; ++j) {
        console.move_cursor(help_first_row + j, help_column);
        console.set_colour(foreground);
        console.show_text(lines[j]);
        console.end_line();
    }
}

}  // namespace tlv
