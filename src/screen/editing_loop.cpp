// The parameter editing loop and its answer rules.
#include "screen/editing_loop.hpp"

#include <string>

#include "console/colours.hpp"
#include "console/text.hpp"
#include "screen/field_editor.hpp"
#include "screen/frames.hpp"
#include "screen/layout.hpp"

namespace tlv {

namespace {

enum class Answer { back, forward, rejected };

void reject(Console& console, ProgramState& state, std::string message) {
    state.message_text = std::move(message);
    show_message_line(console, state);
}

// Checks one answer against the parameter's kind and bounds and stores it when it passes.
Answer act_on(Console& console, ProgramState& state, int p, const std::string& answer) {
    const Parameter& row = parameter(p);
    const auto width = static_cast<std::size_t>(row.width);
    if (answer == back_request) return Answer::back;
    if (answer.empty()) return Answer::forward;
    switch (row.kind) {
        case Kind::text:
            state.value_text[p] = answer;
            return Answer::forward;
        case Kind::hexadecimal: {
            const std::int64_t value = text_number("&h" + answer);
            if (value > row.maximum || value < 0) {
                reject(console, state, "Hex value max is " + right_text("0000" + hex_text(row.maximum), width));
                return Answer::rejected;
            }
            state.value_text[p] = right_text("0000" + answer, width);
            return Answer::forward;
        }
        case Kind::decimal:
            break;
    }
    const std::int64_t value = text_number(answer);
    if (value < row.minimum || value > row.maximum) {
        reject(console, state, "Entry must be in the range " + number_text(row.minimum) + " and" +
                                   number_text(row.maximum));
        return Answer::rejected;
    }
    state.value_text[p] = std::string(width - answer.size(), ' ') + answer;
    return Answer::forward;
}

void show_plain_value(Console& console, const ProgramState& state, int p) {
    console.set_colour(colour::light_grey, colour::black);
    show_value(console, p, state.value_text[p]);
    console.end_line();
}

}  // namespace

void edit_parameters(Console& console, ProgramState& state) {
    state.current_parameter = 1;
    for (;;) {
        const int p = state.current_parameter;
        const Parameter& row = parameter(p);

        console.set_colour(colour::black, colour::light_grey);
        show_value(console, p, state.value_text[p]);
        console.end_line();
        console.set_colour(colour::light_grey, colour::black);
        show_save_help(console, colour::cyan, row.help_lines);  // the same help area
        console.set_colour(colour::light_grey);

        Answer outcome;
        do {
            const std::string answer = edit_field(console, "Enter " + std::string(row.label), row.width, row.kind);
            outcome = act_on(console, state, p, answer);
        } while (outcome == Answer::rejected);

        if (outcome == Answer::back) {
            if (p == 1) return;  // the value stays marked
            show_plain_value(console, state, p);
            --state.current_parameter;
            continue;
        }
        show_plain_value(console, state, p);
        if (++state.current_parameter == state.listed_count + 1) return;
    }
}

}  // namespace tlv
