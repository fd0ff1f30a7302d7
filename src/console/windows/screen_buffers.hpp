// The console screen buffers of the full-screen program: its own fitted to the 80 x 25
// screen, and the user's given back. Shared by the platform and its crash filter.
#pragma once

#include <windows.h>

namespace tlv {

// The buffer takes the 80 x 25 screen's size and the window is fitted to it.
void fit_to_screen(HANDLE buffer);

// Blanks the program's screen (its own buffer, or the user's when it drew there), shows the
// cursor and shows the user's buffer again.
void give_screen_back(HANDLE screen, HANDLE users_output, bool own_buffer);

}  // namespace tlv
