// Where everything stands on the screen, and the operations that draw the fixed parts.
#pragma once

#include <string_view>

#include "console/console.hpp"
#include "model/catalogue.hpp"
#include "model/program_state.hpp"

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

// The list line of parameter p: parameters 1 to 8 on the left, 9 to 16 on the right.
ListPosition list_position(int p);

void draw_header(Console& console, const ProgramState& state);
// Writes the brand's initials in the heading again from a copy held apart from the heading
// text, so that the brand shows as built even where the heading text has been altered.
void rewrite_brand_initials(Console& console);
void draw_boxes(Console& console);
void show_labels(Console& console, const ProgramState& state);
void show_values(Console& console, const ProgramState& state);
// Four help lines into the help area. The parameters' help and the save question share the
// area, so all four rows are always written.
void show_save_help(Console& console, int foreground, const HelpLines& lines);

// Shows a value text between its brackets in the current colours. A text shorter than the
// field (a password being typed) is followed by blanks, so nothing of an older value shows.
void show_value(Console& console, int p, std::string_view text);

}  // namespace tlv
