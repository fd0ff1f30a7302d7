// The program's screen buffer fitted to the screen, and the user's given back.
#include "console/windows/screen_buffers.hpp"

#include "console/screen_buffer.hpp"

namespace tlv {

namespace {

constexpr WORD light_grey_on_black = 0x07;
constexpr COORD screen_size{ScreenBuffer::columns, ScreenBuffer::rows};

}  // namespace

void fit_to_screen(HANDLE buffer) {
    // The window is shrunk first: a buffer cannot become smaller than the window over it.
    const SMALL_RECT smallest{0, 0, 0, 0};
    SetConsoleWindowInfo(buffer, TRUE, &smallest);
    SetConsoleScreenBufferSize(buffer, screen_size);
    const SMALL_RECT whole{0, 0, ScreenBuffer::columns - 1, ScreenBuffer::rows - 1};
    SetConsoleWindowInfo(buffer, TRUE, &whole);
}

void give_screen_back(HANDLE screen, HANDLE users_output, bool own_buffer) {
    DWORD written = 0;
    const DWORD cells = ScreenBuffer::rows * ScreenBuffer::columns;
    FillConsoleOutputCharacterW(screen, L' ', cells, {0, 0}, &written);
    FillConsoleOutputAttribute(screen, light_grey_on_black, cells, {0, 0}, &written);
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
