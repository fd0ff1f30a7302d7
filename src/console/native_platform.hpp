// The real console backend of the system built for, and how a run that a signal (or the
// console's Ctrl+C) ended ends the process.
#pragma once

#if defined(_WIN32)
#include "console/windows/windows_platform.hpp"

namespace tlv {
using NativePlatform = WindowsPlatform;
using NativeSetupFailure = ConsoleSetupFailure;
}  // namespace tlv
#else
#include <csignal>
#include <cstdlib>

#include "console/terminal/terminal_platform.hpp"

namespace tlv {
using NativePlatform = TerminalPlatform;
using NativeSetupFailure = TerminalSetupFailure;

inline std::string native_refusal() { return Tty::refusal(); }

// Dies of the signal, so that the shell sees what ended the run.
[[noreturn]] inline void end_interrupted(int signal_number) {
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
    std::_Exit(128 + signal_number);
}
}  // namespace tlv
#endif
