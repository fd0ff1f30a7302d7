// What ends a full-screen run from outside the program's own flow on Windows: Ctrl+C,
// Ctrl+Break and closing the window, caught (through the ending-event registry) and recorded
// for the program to act on; and a crash, for which the console registers the cleanup that
// gives the console and the user's screen back.
#pragma once

#include <windows.h>

namespace tlv {

// Catches Ctrl+C, Ctrl+Break and close, setting `wake` on each; false when the console
// refuses.
bool catch_console_control(HANDLE wake);
void release_console_control();
// The signal number of what asked the run to end (SIGINT, SIGBREAK, SIGTERM), or 0.
int pending_interrupt();

// From now on a crash gives back the console input's mode (and the created-file guard's own
// cleanup removes the untouched new file).
void guard_against_crash(HANDLE input, DWORD input_mode, HANDLE users_output);
// The program's screen shows: in its own buffer `own`, or INVALID_HANDLE_VALUE when it draws
// on the user's. A crash blanks it and shows the user's buffer again.
void crash_gives_screen_back(HANDLE own);
// The program gave the console back itself: a crash has nothing more to give back.
void console_given_back();
// A crash no longer touches the console.
void release_crash_guard();

}  // namespace tlv
