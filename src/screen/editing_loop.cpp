// The parameter editing loop: the walk over the listed parameters, each answer acted on
// as the answer rules judge it.
#include "screen/editing_loop.hpp"

#include <string>

#include "console/colours.hpp"
#include "model/answer_rules.hpp"
#include "screen/field_editor.hpp"
#include "screen/layout.hpp"
#include "screen/message_line.hpp"

namespace tlv {

namespace {

enum class Answer { back, forward, rejected };

// The parameter a step of the walk is at: its number, its catalogue row and its list line,
// looked up once for the step.
struct Step {
    int p;
    const Parameter& row;
    ListPosition at;
};

// Checks one answer against the parameter's kind and bounds and stores it when it passes.
Answer act_on(Console& console, ProgramState& state, const Step& step, const FieldAnswer& field) {
    // Esc and the up arrow go back; so does a "+" typed and confirmed with Enter: the rule
    // of this loop, which users and their key scripts rely on.
    if (field.back || field.text == "+") return Answer::back;
    const std::string& answer = field.text;
    if (answer.empty()) return Answer::forward;
    AnswerCheck checked = check_answer(step.row, answer);
    if (!checked.accepted()) {
        state.message_text = std::move(checked.message);
        show_message_line(console, state.message_text);
        return Answer::rejected;
    }
    take_answer(state, step.p, std::move(checked.value_text), checked.number);
    return Answer::forward;
}

void show_plain_value(Console& console, const ProgramState& state, const Step& step) {
    console.set_colour(colour::light_grey, colour::black);
    show_value(console, step.at, step.row, state.value_text[step.p]);
    console.end_line();
}

}  // namespace

void edit_parameters(Console& console, ProgramState& state) {
    state.current_parameter = 1;
    for (;;) {
        const int p = state.current_parameter;
        const Step step{p, parameter(p), list_position(p)};

        console.set_colour(colour::black, colour::light_grey);
        show_value(console, step.at, step.row, state.value_text[p]);
        console.end_line();
        console.set_colour(colour::light_grey, colour::black);
        show_parameter_help(console, step.row);
        console.set_colour(colour::light_grey);

        Answer outcome;
        do {
            const FieldAnswer answer =
                edit_field(console, "Enter " + std::string(step.row.label), step.row.width, step.row.kind);
            outcome = act_on(console, state, step, answer);
        } while (outcome == Answer::rejected);

        if (outcome == Answer::back) {
            if (p == 1) return;  // the value stays marked
            show_plain_value(console, state, step);
            --state.current_parameter;
            continue;
        }
        show_plain_value(console, state, step);
        if (++state.current_parameter == state.listed_count + 1) return;
    }
}

}  // namespace tlv
