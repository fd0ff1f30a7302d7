// The header, the boxes, the parameter list and the help area.
#include "screen/layout.hpp"

#include <string>

#include "base/precondition.hpp"
#include "console/colours.hpp"
#include "console/screen_buffer.hpp"
#include "screen/frames.hpp"

namespace tlv {

namespace {

// Paints the screen at fixed rows and columns. The boxes blank their insides, so they have to be
// drawn before the labels, values and help lines that stand in them. The labels write blanks
// between the brackets, so values come after labels. Both take their places from one function,
// which keeps a value between its own brackets.
constexpr int help_first_row = 18;
constexpr int help_column = 5;

constexpr std::string_view brand_initials = "TEL";
// With a three-letter month, "Date : " and the date take 16 columns and the heading starts at 17;
// its 8 leading characters put the brand at 25.
constexpr int brand_column = 25;  // where the brand word stands in the heading

// Keeps the last two digits of a non-negative number: 2024 gives "24", 7 gives "07".
std::string two_digits(int n) { return {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)}; }

}  // namespace

ListPosition list_position(int p) {
    expects(p >= 1 && p <= parameter_count, "a parameter number is 1 to 16");
    if (p <= 8) return {3 + p, 10, 35};
    // Parameters 9 to 16 share rows 4 to 11 with 1 to 8: 9 - 5 = 4, as 3 + 1 = 4.
    return {p - 5, 45, 70};
}

void draw_header(Console& console, std::string_view title, std::string_view version, CalendarDate today) {
    console.move_cursor(25, 10);
    console.set_colour(colour::magenta);
    console.show_text(title);
    console.show_text(version);

    console.move_cursor(1, 1);
    console.set_colour(colour::yellow);
    console.show_text("Date : ");
    console.set_colour(colour::light_grey);
    // The day with its leading zero, the month's name, the year's last two digits.
    console.show_text(two_digits(today.day) + " " + std::string(month_name(today.month)) + " " +
                      two_digits(today.year));
    console.set_colour(colour::yellow);
    console.show_text(heading_text);
    console.end_line();
    console.set_colour(colour::light_grey);
}

// Has to follow draw_header, whose heading would overwrite these letters.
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
    // Edges on rows 17 and 22 leave rows 18 to 21 inside, just the four help rows.
    draw_frame(console, 1, 17, box_width, 5, colour::blue, colour::black, FrameStyle::single);
}

void show_labels(Console& console, int listed_count) {
    for (int p = 1; p <= listed_count; ++p) {
        const Parameter& row = parameter(p);
        const ListPosition at = list_position(p);
        console.move_cursor(at.row, at.label_column);
        console.set_colour(colour::green);
        console.show_text(row.label);
        console.move_cursor(at.row, at.bracket_column);
        console.set_colour(colour::green);
        console.show_text("[" + std::string(static_cast<std::size_t>(row.width), ' ') + "]");
        console.end_line();
    }
}

void show_value(Console& console, const ListPosition& at, const Parameter& row, std::string_view text) {
    console.move_cursor(at.row, at.bracket_column + 1);
    console.show_text(field_text(row, text));
}

void show_values(Console& console, int listed_count, const ParameterTexts& value_text) {
    for (int p = 1; p <= listed_count; ++p) {
        // show_value sets no colour itself, so it is set here.
        console.set_colour(colour::light_grey);
        show_value(console, list_position(p), parameter(p), value_text[p]);
        console.end_line();
    }
}

void show_help_lines(Console& console, int foreground, const HelpLines& lines) {
    for (int j = 0; j < 4; ++j) {
        console.move_cursor(help_first_row + j, help_column);
        console.set_colour(foreground);
        console.show_text(lines[j]);
        console.end_line();
    }
}

void show_save_help(Console& console, int foreground, const HelpLines& lines) {
    show_help_lines(console, foreground, lines);
}

void show_parameter_help(Console& console, const Parameter& row) {
    show_help_lines(console, colour::cyan, row.help_lines);
}

}  // namespace tlv
