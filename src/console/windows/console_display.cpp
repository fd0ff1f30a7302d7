// The program's screen on the Win32 console: where it stands in the window, the size notice,
// and the writes of what changed.
#include "console/windows/console_display.hpp"

#include <string>

#include "console/windows/windows_signals.hpp"

namespace tlv {

namespace {

constexpr COORD screen_size{ScreenBuffer::columns, ScreenBuffer::rows};

SHORT at(int base, int cells) { return static_cast<SHORT>(base + cells); }

}  // namespace

void ConsoleDisplay::show() {
    if (shown_ || given_back_) return;
    own_ = UniqueHandle(CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr));
    // Without a buffer of its own the program draws on the user's, as on a terminal without an
    // alternate screen.
    const ConsoleWindow window = fit_to_screen(screen_handle());
    if (own_) SetConsoleActiveScreenBuffer(own_.get());
    shown_ = true;
    crash_gives_screen_back(own_ ? own_.get() : INVALID_HANDLE_VALUE);
    take_window(window);
}

void ConsoleDisplay::follow_window(bool blink_shown) {
    if (!shown_ || given_back_) return;
    const ConsoleWindow window = visible_window(screen_handle());
    if (window == window_) return;
    take_window(window);
    if (holds_the_screen() && last_screen_ != nullptr) present(*last_screen_, blink_shown);
}

void ConsoleDisplay::take_window(const ConsoleWindow& window) {
    window_ = window;
    const ScreenOffset offset = screen_offset(window.size);
    screen_origin_ = {at(window.origin.X, offset.columns), at(window.origin.Y, offset.rows)};
    // The margins blank, and every cell of the screen written again where it now stands.
    blank_buffer(screen_handle());
    shown_valid_ = false;
    cursor_visible_ = -1;
    cursor_row_ = 0;
    if (!holds_the_screen()) draw_notice();
}

void ConsoleDisplay::draw_notice() {
    const HANDLE out = screen_handle();
    for (const PlacedLine& line : size_notice(window_.size)) {
        const std::wstring text(line.text.begin(), line.text.end());  // the notice is ASCII
        DWORD written = 0;
        WriteConsoleOutputCharacterW(out, text.data(), static_cast<DWORD>(text.size()),
                                     {at(window_.origin.X, line.column - 1), at(window_.origin.Y, line.row - 1)}, &written);
    }
    show_cursor(false);
}

void ConsoleDisplay::show_cursor(bool visible) {
    const int wanted = visible ? 1 : 0;
    if (wanted == cursor_visible_) return;
    CONSOLE_CURSOR_INFO cursor{};
    if (GetConsoleCursorInfo(screen_handle(), &cursor)) {
        cursor.bVisible = visible;
        SetConsoleCursorInfo(screen_handle(), &cursor);
    }
    cursor_visible_ = wanted;
}

void ConsoleDisplay::present(const ScreenBuffer& screen, bool blink_shown) {
    if (given_back_) return;
    show();
    last_screen_ = &screen;
    blinking_on_screen_ = any_blinking(screen);
    // Behind the notice nothing is drawn; the screen comes back whole once the window holds it.
    if (!holds_the_screen()) return;
    const ConsoleCells wanted = console_cells_of(screen, blink_shown);
    const HANDLE out = screen_handle();

    std::optional<SMALL_RECT> changed = SMALL_RECT{0, 0, ScreenBuffer::columns - 1, ScreenBuffer::rows - 1};
    if (shown_valid_) changed = changed_rectangle(shown_cells_, wanted);
    if (changed) {
        SMALL_RECT region{at(screen_origin_.X, changed->Left), at(screen_origin_.Y, changed->Top),
                          at(screen_origin_.X, changed->Right), at(screen_origin_.Y, changed->Bottom)};
        shown_valid_ = WriteConsoleOutputW(out, wanted.data(), screen_size, {changed->Left, changed->Top}, &region) != 0;
        shown_cells_ = wanted;
    }

    show_cursor(screen.cursor_visible());
    if (screen.cursor_row() != cursor_row_ || screen.cursor_column() != cursor_column_) {
        SetConsoleCursorPosition(out, {at(screen_origin_.X, screen.cursor_column() - 1),
                                       at(screen_origin_.Y, screen.cursor_row() - 1)});
        cursor_row_ = screen.cursor_row();
        cursor_column_ = screen.cursor_column();
    }
}

void ConsoleDisplay::give_back() {
    if (given_back_) return;
    given_back_ = true;
    if (!shown_) return;
    // Nothing of the program's screen stays behind, whichever buffer shows next.
    give_screen_back(screen_handle(), users_output_, static_cast<bool>(own_));
    own_.reset();
}

}  // namespace tlv
