// The ways a run can end abnormally on Windows, for both programs: the console control
// events that end a run (Ctrl+C, Ctrl+Break, closing the window) and a crash, and the
// handlers that run the cleanups of the registry (cleanup_registry.hpp) against them; they
// may run on the control handler's thread or in the crash filter, so each cleanup must
// allocate nothing and wait at most a moment.
#pragma once

#include <windows.h>

#include <array>
#include <csignal>

#include "system/cleanup_registry.hpp"

namespace tlv::ending_events {

// The control events that end the run, with the signal number the program reports each by.
struct EndingEvent {
    DWORD type;
    int signal_number;
};
inline constexpr std::array<EndingEvent, 3> ending{{
    {CTRL_C_EVENT, SIGINT},
    {CTRL_BREAK_EVENT, SIGBREAK},
    {CTRL_CLOSE_EVENT, SIGTERM},
}};

// The signal number of a control event that ends the run, or 0.
constexpr int signal_of(DWORD type) {
    for (const auto& e : ending) {
        if (e.type == type) return e.signal_number;
    }
    return 0;
}

// Called on the control handler's thread instead of ending the run, for an ending event.
using Notice = void (*)(int signal_number);

// Installs the control handler. With a notice (a program with a loop of its own), an ending
// event only calls it, and closing the window is held off a moment for that loop to end the
// run; without one, any control event (logging off and shutting down too) runs the cleanups
// and leaves the end to the system.
// False when the console refuses the handler.
bool catch_control_events(Notice notice) noexcept;
void let_go_of_control_events() noexcept;

// Installs the crash filter: a crash runs the cleanups, then, with `end_at_once`, ends the
// process with the exception's code without a report; else the system's handling goes on.
void catch_crashes(bool end_at_once) noexcept;
// Puts the earlier crash filter back, but only while ours is still the one installed.
void let_go_of_crashes() noexcept;

}  // namespace tlv::ending_events
