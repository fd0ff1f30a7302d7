// Builds the real console and runs the main sequence.
#include <cxxabi.h>

#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/text.hpp"
#include "config_file/configuration_file.hpp"
#include "console/console.hpp"
#include "console/interruption.hpp"
#include "console/native_platform.hpp"
#include "model/default_password.hpp"
#include "model/version.hpp"
#include "program/main_sequence.hpp"
#include "system/last_word.hpp"
#include "system/process_guard.hpp"
#include "system/process_inputs.hpp"
#include "system/program_output.hpp"

namespace {

constexpr const char* usage =
    "Usage: tlvconfig [/E]\n"
    "       tlvconfig -h | --help | --version\n"
    "\n"
    "Edits config.tlv in the current directory (its name in any letter case; created when\n"
    "missing) on an 80 x 25 colour text screen. /E lists all sixteen parameters, otherwise\n"
    "the first five are listed.\n"
    "\n"
    "Keys: Enter or Down accepts and moves on, Esc or Up goes back, Backspace or Left removes\n"
    "a character, Delete clears the field. After the last parameter, Y saves the file and N\n"
    "leaves it as it was. Ctrl+C leaves at once without saving; a config.tlv that this run\n"
    "created and did not save is removed.\n"
    "\n"
    "TLVCONFIG_DEFAULT_PASSWORD: the password of a new file (6 characters, no blanks).\n"
    "To print, check or write configuration files from scripts: tlvfile --help.\n";

// The status of a run that only prints: 0 when it all reached standard output, else 2.
int printed() { return tlv::output_written("tlvconfig") ? 0 : 2; }

// Out of memory before the screen is taken, the static objects of the libraries included: a
// fault line and the status of a refusal, never an abort.
[[noreturn]] void last_word() noexcept { tlv::say_last_word("tlvconfig", 2); }
[[gnu::constructor(101)]] void install_last_word() { std::set_terminate(last_word); }

int run(int argc, char** argv);

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        // Before the screen was taken, or after it was given back.
        tlv::say_out_of_memory("tlvconfig");
        return 2;
    }
}

namespace {

int run(int argc, char** argv) {
    using namespace tlv;
    report_writes_past_the_size_limit();
    // These tails alone are answered before anything else: no terminal, no file.
    std::vector<std::string> arguments = program_arguments(argc, argv);
    if (!arguments.empty()) arguments.erase(arguments.begin());  // the program's name
    const std::string tail = command_tail(arguments);
    if (tail == "--help" || tail == "-h") {
        std::fputs(usage, stdout);
        return printed();
    }
    if (tail == "--version") {
        std::printf("tlvconfig %.*s\n", static_cast<int>(version.size()), version.data());
        return printed();
    }
    const DefaultPassword setting = default_password_setting(environment_value(default_password_variable));
    if (!setting.error.empty()) {
        std::fprintf(stderr, "tlvconfig: %s\n", setting.error.c_str());
        return 2;
    }
    if (const std::string why = native_refusal(); !why.empty()) {
        std::fprintf(stderr, "tlvconfig: %s\n", why.c_str());
        return 2;
    }

    RunOutcome outcome{1, ""};
    int ending_signal = 0;
    {
        // From the screen on, a failure takes the error trap's way, and an abort the crash
        // signals' way, which gives the terminal back.
        std::set_terminate(__gnu_cxx::__verbose_terminate_handler);
        std::optional<NativePlatform> real_terminal;
        try {
            real_terminal.emplace();
        } catch (const NativeSetupFailure& failure) {
            std::fprintf(stderr, "tlvconfig: %s\n", failure.what());
            return 2;
        }
        NativePlatform& platform = *real_terminal;
        Console console(platform, std::move(arguments));
        ProgramState state;
        state.default_password = setting.password;
        ConfigurationFile configuration{FileServices{"."}};
        try {
            outcome = main_sequence(console, state, configuration);
        } catch (const Interrupted& interruption) {
            ending_signal = interruption.signal;
        } catch (const std::exception& failure) {
            platform.restore();
            outcome = {1, std::string("tlvconfig: unexpected failure: ") + failure.what()};
        }
    }  // the terminal is given back here

    if (ending_signal != 0) end_interrupted(ending_signal);
    if (!outcome.report.empty()) std::fprintf(stderr, "%s\n", outcome.report.c_str());
    return outcome.exit_status;
}

}  // namespace
