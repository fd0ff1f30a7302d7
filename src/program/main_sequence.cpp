// The main sequence of one run and its error trap's resume point.
#include "program/main_sequence.hpp"

#include "config_file/load_save.hpp"
#include "console/colours.hpp"
#include "console/fault.hpp"
#include "console/interruption.hpp"
#include "program/error_trap.hpp"
#include "model/password_rule.hpp"
#include "model/version.hpp"
#include "screen/clock.hpp"
#include "screen/editing_loop.hpp"
#include "screen/field_editor.hpp"
#include "screen/frames.hpp"
#include "screen/layout.hpp"

namespace tlv {

namespace {

// The brand word's first letters, held apart from the heading and written over it again.
constexpr std::string_view brand_initials = "TEL";
constexpr int brand_column = 25;

void start_up(Console& console, ProgramState& state) {
    console.clear_screen();
    console.set_80_columns();
    open_configuration(console, state);
    console.arm_ticker(1, [&console] { show_clock(console); });
    console.ticker_on();
    draw_header(console, state);
    console.move_cursor(1, brand_column);
    console.set_colour(colour::yellow);
    console.show_text(brand_initials);
    console.set_colour(colour::light_grey);
}

void screen_set_up(Console& console, ProgramState& state) {
    draw_boxes(console);
    show_labels(console, state);
    fill_value_texts(state);
}

// Steps 13 to 20: the walk until it goes past the last parameter and the password holds,
// then the save question until it is answered "Y" or "N".
std::string editing_cycle(Console& console, ProgramState& state) {
    for (;;) {
        show_values(console, state);
        do {
            state.current_parameter = 1;
            edit_parameters(console, state);
        } while (state.current_parameter == 1);

        for (;;) {
            if (!password_rule(state.value_text[1])) {
                state.message_text = password_rule_message;
                show_message_line(console, state);
                break;  // all values shown again, the walk from parameter 1
            }
            show_save_help(console, colour::yellow, save_help_lines);
            console.set_colour(colour::light_grey);
            const std::string answer = edit_field(console, save_prompt, 1, Kind::text);
            if (answer == "Y" || answer == "N") return answer;
        }
    }
}

void refuse(Console& console, ProgramState& state) {
    close_configuration(console);
    console.move_cursor(22, 30);
    console.set_colour(colour::yellow);
    console.show_text(refusal_text);
    console.end_line();
    remove_new_configuration(state);
}

}  // namespace

int listed_count_of(std::string_view command_tail) {
    return (command_tail == "/E" || command_tail == "/e") ? 16 : 5;
}

RunOutcome main_sequence(Console& console, ProgramState& state) {
    try {
        console.clear_screen();
        state.listed_count = listed_count_of(console.command_tail());
        state.version_text = version;
        state.title_text = title;
    } catch (const Fault& failure) {
        return {1, fault_report(failure.fault_code, state)};
    }

    TrapState trap;
    bool started = false;
    try {
        for (;;) {
            try {
                if (!started) {
                    started = true;
                    start_up(console, state);
                }
                screen_set_up(console, state);
                const std::string answer = editing_cycle(console, state);
                if (answer == "Y") {
                    show_save_help(console, colour::magenta, save_help_lines);
                    trap.ending = Ending::save;
                    save_configuration(console, state);
                } else {
                    trap.ending = Ending::refusal;
                    refuse(console, state);
                }
                trap.ending = Ending::none;
                console.pause(1);
                console.set_colour(colour::light_grey);
                console.clear_screen();
                console.present();
                return {0, ""};
            } catch (const Fault& failure) {
                if (auto report = error_trap(console, state, trap, failure)) {
                    abandon_configuration(console, state);
                    return {1, *report};
                }
            }
        }
    } catch (const Interrupted&) {
        abandon_configuration(console, state);
        throw;
    }
}

}  // namespace tlv
