// The main sequence of one run and its error trap's resume point.
#include "program/main_sequence.hpp"

#include "base/fault.hpp"
#include "config_file/load_save.hpp"
#include "console/colours.hpp"
#include "console/interruption.hpp"
#include "model/password_rule.hpp"
#include "model/version.hpp"
#include "program/error_trap.hpp"
#include "screen/clock.hpp"
#include "screen/editing_loop.hpp"
#include "screen/layout.hpp"
#include "screen/message_line.hpp"
#include "screen/save_question.hpp"

namespace tlv {

namespace {

// Where a pass of the sequence begins: the first at the start-up, every pass after a
// trapped fault at the screen set-up.
enum class Phase { start_up, screen_set_up };

// Before the error trap: a fault here ends the run at once.
void prepare(Console& console, ProgramState& state) {
    console.clear_screen();
    state.listed_count = listed_count_of(console.command_tail());
    state.version_text = version;
    state.title_text = title_text;
}

void start_up(Console& console, ProgramState& state, ConfigurationFile& file) {
    console.clear_screen();
    console.set_80_columns();
    open_configuration(file);
    console.arm_ticker(1, [&console] { show_clock(console); });
    console.ticker_on();
    draw_header(console, state.title_text, state.version_text, console.today());
    rewrite_brand_initials(console);
}

void screen_set_up(Console& console, ProgramState& state, const ConfigurationFile& file) {
    draw_boxes(console);
    show_labels(console, state.listed_count);
    fill_value_texts(state, file);
}

// The walk until it goes past the last parameter with a password that keeps its rule, then
// the save question until it is answered "Y" or "N". A broken rule shows its message and
// starts the walk again, with every value shown anew.
std::string editing_cycle(Console& console, ProgramState& state) {
    for (;;) {
        show_values(console, state.listed_count, state.value_text);
        do {
            state.current_parameter = 1;
            edit_parameters(console, state);
        } while (state.current_parameter == 1);

        while (password_rule_no_space(state.value_text[1])) {
            const std::string answer = ask_save_question(console);
            if (answer == "Y" || answer == "N") return answer;
        }
        state.message_text = password_rule_message;
        show_message_line(console, state.message_text);
    }
}

void save(Console& console, const ProgramState& state, ConfigurationFile& file) {
    show_saving(console);
    save_configuration(file, state);
}

void refuse(Console& console, ConfigurationFile& file) {
    close_configuration(file);
    show_refusal(console);
    remove_new_configuration(file);
}

// The chosen ending, watched by the trap: the same ending failing the same way twice ends
// the run.
void take_ending(Console& console, const ProgramState& state, ConfigurationFile& file, TrapState& trap,
                 const std::string& answer) {
    trap.ending = answer == "Y" ? Ending::save : Ending::refusal;
    if (trap.ending == Ending::save) {
        save(console, state, file);
    } else {
        refuse(console, file);
    }
    trap.ending = Ending::none;
}

void end(Console& console) {
    console.pause(1);
    console.set_colour(colour::light_grey);
    console.clear_screen();
    console.present();
}

void run_from(Phase phase, Console& console, ProgramState& state, ConfigurationFile& file, TrapState& trap) {
    if (phase == Phase::start_up) start_up(console, state, file);
    screen_set_up(console, state, file);
    const std::string answer = editing_cycle(console, state);
    take_ending(console, state, file, trap, answer);
    try {
        end(console);
    } catch (const Interrupted&) {
        // The record is written: a signal that ends the run in the pause after the save (the
        // window closed right after "Y") only cuts the pause short, and the run counts as
        // saved. After "N" it ends the run as a signal does.
        if (answer != "Y") throw;
    }
}

// Every fault from here on goes to the trap, which resumes at the screen set-up or ends the
// run with a report.
RunOutcome run_with_trap(Console& console, ProgramState& state, ConfigurationFile& file) {
    TrapState trap;
    Phase phase = Phase::start_up;
    for (;;) {
        try {
            run_from(phase, console, state, file, trap);
            return {0, ""};
        } catch (const Fault& failure) {
            phase = Phase::screen_set_up;
            if (auto report = error_trap(console, state, file, trap, failure)) {
                abandon_configuration(file);
                return {1, *report};
            }
        }
    }
}

}  // namespace

int listed_count_of(std::string_view command_tail) {
    return (command_tail == "/E" || command_tail == "/e") ? parameter_count : listed_without_switch;
}

RunOutcome main_sequence(Console& console, ProgramState& state, ConfigurationFile& file) {
    try {
        prepare(console, state);
    } catch (const Fault& failure) {
        return {1, fault_report(failure.fault_code, file)};
    }
    try {
        return run_with_trap(console, state, file);
    } catch (...) {
        // A signal, or a failure no fault number covers: the run ends without saving and
        // leaves no file that it created and did not write.
        abandon_configuration(file);
        throw;
    }
}

}  // namespace tlv
