// The program's screen buffer fitted to the screen, its window read back, and the user's
// buffer given back.
#include "console/windows/screen_buffers.hpp"

#include <algorithm>

#include "console/screen_buffer.hpp"

namespace tlv {

namespace {

constexpr WORD light_grey_on_black = 0x07;

SHORT cells(int n) { return static_cast<SHORT>(std::clamp(n, 1, 0x7fff)); }

}  // namespace

ConsoleWindow visible_window(HANDLE buffer) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    // No size known: as on a terminal that gives none, assume the screen fits.
    if (!GetConsoleScreenBufferInfo(buffer, &info)) return {{0, 0}, {ScreenBuffer::rows, ScreenBuffer::columns}};
    const SMALL_RECT& w = info.srWindow;
    const int rows = std::min(w.Bottom - w.Top + 1, static_cast<int>(info.dwMaximumWindowSize.Y));
    const int columns = std::min(w.Right - w.Left + 1, static_cast<int>(info.dwMaximumWindowSize.X));
    return {{w.Left, w.Top}, {std::max(rows, 1), std::max(columns, 1)}};
}

ConsoleWindow fit_to_screen(HANDLE buffer) {
    WindowSize wanted = grown_to_hold_the_screen(visible_window(buffer).size);
    const COORD largest = GetLargestConsoleWindowSize(buffer);
    if (largest.X > 0 && largest.Y > 0) {
        wanted = {std::min(wanted.rows, static_cast<int>(largest.Y)), std::min(wanted.columns, static_cast<int>(largest.X))};
    }
    const COORD size{cells(wanted.columns), cells(wanted.rows)};
    // The buffer grows first, as a window cannot be larger than its buffer; then the window
    // takes its place at the buffer's start; then the buffer shrinks to the window, which it
    // cannot be smaller than, so nothing scrolls.
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(buffer, &info)) {
        SetConsoleScreenBufferSize(buffer, {std::max(info.dwSize.X, size.X), std::max(info.dwSize.Y, size.Y)});
    }
    const SMALL_RECT window{0, 0, static_cast<SHORT>(size.X - 1), static_cast<SHORT>(size.Y - 1)};
    SetConsoleWindowInfo(buffer, TRUE, &window);
    SetConsoleScreenBufferSize(buffer, size);
    return visible_window(buffer);
}

void blank_buffer(HANDLE buffer) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    DWORD all = ScreenBuffer::rows * ScreenBuffer::columns;
    if (GetConsoleScreenBufferInfo(buffer, &info)) all = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD written = 0;
    FillConsoleOutputCharacterW(buffer, L' ', all, {0, 0}, &written);
    FillConsoleOutputAttribute(buffer, light_grey_on_black, all, {0, 0}, &written);
}

void give_screen_back(HANDLE screen, HANDLE users_output, bool own_buffer) {
    blank_buffer(screen);
    CONSOLE_CURSOR_INFO cursor{};
    if (GetConsoleCursorInfo(screen, &cursor)) {
        cursor.bVisible = TRUE;
        SetConsoleCursorInfo(screen, &cursor);
    }
    if (own_buffer) {
        SetConsoleActiveScreenBuffer(users_output);
    } else {
        SetConsoleCursorPosition(screen, {0, 0});
    }
}

}  // namespace tlv
