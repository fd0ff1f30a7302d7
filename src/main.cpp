// Builds the real console on the terminal and runs the main sequence.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/interruption.hpp"
#include "console/terminal/terminal_platform.hpp"
#include "program/main_sequence.hpp"
#include "program/settings.hpp"

int main(int argc, char** argv) {
    using namespace tlv;
    // The variable may be unset, in which case getenv passes on a null pointer. This check and the
    // next come before the terminal is taken over.
    const DefaultPassword setting = default_password_setting(std::getenv(default_password_variable));
    if (!setting.error.empty()) {
        std::fprintf(stderr, "tlvconfig: %s\n", setting.error.c_str());
        return 2;
    }
    if (const std::string why = Tty::refusal(); !why.empty()) {
        std::fprintf(stderr, "tlvconfig: %s\n", why.c_str());
        return 2;
    }

    // Starts as a failure, status 1 with nothing to report; an interruption leaves it so.
    RunOutcome outcome{1, ""};
    int ending_signal = 0;
    {
        // The optional lets construction have a try of its own while the platform lives on to the
        // end of the block. Console and state are destroyed before it.
        std::optional<TerminalPlatform> real_terminal;
        try {
            real_terminal.emplace();
        } catch (const TerminalSetupFailure& failure) {
            std::fprintf(stderr, "tlvconfig: %s\n", failure.what());
            return 2;
        }
        TerminalPlatform& platform = *real_terminal;
        Console console(platform, FileServices{"."}, std::vector<std::string>(argv + 1, argv + argc));
        ProgramState state;
        state.default_password = setting.password;
        try {
            outcome = main_sequence(console, state);
        } catch (const Interrupted& interruption) {
            // Only noted here: raising the signal now would end the process before the destructors
            // had run.
            ending_signal = interruption.signal;
        } catch (const std::exception& failure) {
            platform.restore();
            outcome = {1, std::string("tlvconfig: unexpected failure: ") + failure.what()};
        }
    }  // the terminal is given back here

    if (ending_signal != 0) {
        // Die of the signal, so that the shell sees what ended the run.
        std::signal(ending_signal, SIG_DFL);
        std::raise(ending_signal);
        // Reached only if raise returns, for example with the signal blocked; SIGINT, 2, then
        // gives the shell's customary 130.
        return 128 + ending_signal;
    }
    if (!outcome.report.empty()) std::fprintf(stderr, "%s\n", outcome.report.c_str());
    return outcome.exit_status;
}
