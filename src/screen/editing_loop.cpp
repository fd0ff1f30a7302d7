// The parameter editing loop and its answer rules.
#include "screen/editing_loop.hpp"

#include <string>

#include "console/colours.hpp"
#include "model/answer_rules.hpp"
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
Answer act_on(Console& console, ProgramState& state, int p, const FieldAnswer& field) {
    // Esc and the up arrow go back; so does a "+" typed and confirmed with Enter: the rule
    // of this loop, which users and their key scripts rely on.
    if (field.back || field.text == "+") return Answer::back;
    const std::string& answer = field.text;
    if (answer.empty()) return Answer::forward;
    AnswerCheck checked = check_answer(p, answer);
    if (!checked.accepted()) {
        reject(console, state, std::move(checked.message));
        return Answer::rejected;
    }
    state.value_text[p] = std::move(checked.value_text);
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
            const FieldAnswer answer = edit_field(console, "Enter " + std::string(row.label), row.width, row.kind);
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
