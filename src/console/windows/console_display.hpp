// The display half of the Windows console backend: the program's own screen buffer, the 80 x 25
// screen centred in the window the console really shows, or the size notice while that window
// is too small; the changed cells, the blinking and the cursor.
#pragma once

#include <windows.h>

#include "console/screen_buffer.hpp"
#include "console/windows/console_cells.hpp"
#include "console/windows/screen_buffers.hpp"
#include "system/windows/unique_handle.hpp"

namespace tlv {

class ConsoleDisplay {
public:
    explicit ConsoleDisplay(HANDLE users_output) : users_output_(users_output) {}

    // Makes the screen buffer of the program's own, fits it and shows it; once.
    void show();
    // Reads the window again (after a window or buffer size event, or any wake): a change of
    // its size or place draws the notice, or the last screen again where it now stands.
    void follow_window(bool blink_shown);
    // False while the window is too small for the screen: the notice shows instead.
    bool holds_the_screen() const { return !shown_ || ::tlv::holds_the_screen(window_.size); }
    // Writes what changed of the screen since the last present, and the cursor.
    void present(const ScreenBuffer& screen, bool blink_shown);
    bool blinking() const { return blinking_on_screen_; }
    // Blanks the program's screen and shows the user's buffer again; idempotent.
    void give_back();

private:
    HANDLE screen_handle() const { return own_ ? own_.get() : users_output_; }
    // The window as it now is: blank, then the notice or the whole screen at its place.
    void take_window(const ConsoleWindow& window);
    void draw_notice();
    void show_cursor(bool visible);

    HANDLE users_output_;
    UniqueHandle own_;  // the program's screen buffer, once made
    bool shown_ = false;
    bool given_back_ = false;
    ConsoleWindow window_{{0, 0}, {ScreenBuffer::rows, ScreenBuffer::columns}};
    COORD screen_origin_{0, 0};  // where the screen's first cell stands in the buffer

    const ScreenBuffer* last_screen_ = nullptr;
    ConsoleCells shown_cells_{};
    bool shown_valid_ = false;
    bool blinking_on_screen_ = false;
    int cursor_row_ = 0;
    int cursor_column_ = 0;
    int cursor_visible_ = -1;
};

}  // namespace tlv
