// Where everything stands on the screen, and the operations that draw the fixed parts. Each
// takes what it draws.
#pragma once

#include <string_view>

#include "console/console.hpp"
#include "model/catalogue.hpp"
#include "model/value_texts.hpp"

namespace tlv {

inline constexpr std::string_view heading_text =
    "   **** TELVANO CONFIGURATION PROGRAM  ****  Time :";
// The bottom row's title; the version follows it.
inline constexpr std::string_view title_text = " ----TELVANO MPT1327 TRUNKED MOBILE/PORTABLE----    Ver ";

struct ListPosition {
    int row;
    int label_column;
    int bracket_column;  // "["; the value starts one column further
};

// The list line of parameter p (1 to 16): parameters 1 to 8 on the left, 9 to 16 on the right.
ListPosition list_position(int p);

// Row 25, the title and the version; row 1, the date and the heading.
void draw_header(Console& console, std::string_view title, std::string_view version, CalendarDate today);
// Writes the brand's initials in the heading again from a copy held apart from the heading
// text, so that the brand shows as built even where the heading text has been altered.
void rewrite_brand_initials(Console& console);
void draw_boxes(Console& console);
void show_labels(Console& console, int listed_count);
void show_values(Console& console, int listed_count, const ParameterTexts& value_text);

// Four help lines into the help area. The parameters' help and the save question share the
// area, so all four rows are always written.
void show_help_lines(Console& console, int foreground, const HelpLines& lines);
// The save question's help lines, in the colour of the moment.
void show_save_help(Console& console, int foreground, const HelpLines& lines);
// A parameter's own help lines, in cyan, while it is edited.
void show_parameter_help(Console& console, const Parameter& row);

// Shows a value text between the brackets of a list line in the current colours. A text
// shorter than the field (a password being typed) is followed by blanks, so nothing of an
// older value shows.
void show_value(Console& console, const ListPosition& at, const Parameter& row, std::string_view text);

}  // namespace tlv
