// The save question's screen: help, prompt and answers.
#include "screen/save_question.hpp"

#include "console/colours.hpp"
#include "model/catalogue.hpp"
#include "screen/field_editor.hpp"
#include "screen/layout.hpp"

namespace tlv {

namespace {
constexpr int refusal_row = 22;
constexpr int refusal_column = 30;
}  // namespace

std::string ask_save_question(Console& console) {
    show_save_help(console, colour::yellow, save_help_lines);
    console.set_colour(colour::light_grey);
    const FieldAnswer answer = edit_field(console, save_prompt, 1, Kind::text);
    // Going back means nothing here: like any answer but "Y" or "N", the question comes again.
    return answer.back ? std::string() : answer.text;
}

void show_saving(Console& console) { show_save_help(console, colour::magenta, save_help_lines); }

void show_refusal(Console& console) {
    console.move_cursor(refusal_row, refusal_column);
    console.set_colour(colour::yellow);
    console.show_text(refusal_text);
    console.end_line();
}

}  // namespace tlv
