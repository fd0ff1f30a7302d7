// The console screen buffers of the full-screen program: its own fitted to hold the 80 x 25
// screen, what the console then really shows of it, and the user's given back. Shared by the
// display and the crash filter.
#pragma once

#include <windows.h>

#include "console/screen_placement.hpp"

namespace tlv {

// The part of a buffer the console shows: where it starts in the buffer and its size.
struct ConsoleWindow {
    COORD origin;
    WindowSize size;
    bool operator==(const ConsoleWindow& other) const {
        return origin.X == other.origin.X && origin.Y == other.origin.Y && size == other.size;
    }
};

// What the console shows of the buffer now. A window larger than the console can show (a
// console that accepts any size its terminal does not follow) counts as large as it can be.
ConsoleWindow visible_window(HANDLE buffer);

// Asks for a window that holds the screen, as large as it is if larger, no larger than the
// console can show, and a buffer exactly that size; then reads back what it has. A refused
// change is no error: what the console really has is the answer.
ConsoleWindow fit_to_screen(HANDLE buffer);

// Blanks the whole buffer.
void blank_buffer(HANDLE buffer);

// Blanks the program's screen (its own buffer, or the user's when it drew there), shows the
// cursor and shows the user's buffer again.
void give_screen_back(HANDLE screen, HANDLE users_output, bool own_buffer);

}  // namespace tlv
