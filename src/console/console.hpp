// The seam the program is written against: screen, keyboard and timing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform.hpp"
#include "console/screen_buffer.hpp"
#include "console/ticker.hpp"

namespace tlv {

// A day of the calendar: the year in full, the month 1 to 12, the day 1 to 31.
struct CalendarDate {
    int year = 2000;
    int month = 1;
    int day = 1;
    friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

class Console {
public:
    explicit Console(Platform& platform, std::vector<std::string> arguments = {});

    // Screen and keyboard.
    void set_80_columns();
    void clear_screen() { screen_.clear_screen(); }
    void move_cursor(int row, int column) { screen_.move_cursor(row, column); }
    void show_cursor() { screen_.show_cursor(); }
    void set_colour(int foreground) { screen_.set_colour(foreground); }
    void set_colour(int foreground, int background) { screen_.set_colour(foreground, background); }
    void show_text(std::string_view text) { screen_.show_text(text); }
    void end_line() { screen_.end_line(); }
    int cursor_column() const { return screen_.cursor_column(); }
    void write_cell(int row, int column, int character, int attribute) {
        screen_.write_cell(row, column, character, attribute);
    }
    // Never waits: none when no key is waiting. Keys held while a beep sounded come first.
    Key read_key();
    // Whether the key read last came while a beep sounded (or was already waiting when it
    // began): the field editor drops such a key quietly where it would beep again.
    bool key_came_during_beep() const { return last_key_held_; }
    void beep();
    std::string command_tail() const;

    // Timing.
    CalendarDate today();
    std::string now_text();
    void pause(double seconds);
    void arm_ticker(double seconds, std::function<void()> routine);
    void ticker_on();
    // A point between the program's steps, where a due ticker routine runs.
    void step_boundary();
    // The waiting loop every key wait uses: a step boundary at each poll of read_key, and
    // between polls a block until a key arrives or the ticker is due.
    Key wait_key();

    const ScreenBuffer& screen() const { return screen_; }
    // Brings the user's view up to date now.
    void present() { platform_.present(screen_); }

private:
    std::int64_t now_tick() { return ticks_at(platform_.monotonic_ms()); }
    // Blocks until input, the given tick or the ticker's next due tick, whichever is first.
    void idle_until(std::int64_t tick);
    // Takes what the backend has waiting into the keys held by the beep, within their bound.
    void hold_waiting_keys();

    Platform& platform_;
    std::vector<std::string> arguments_;
    ScreenBuffer screen_;
    Ticker ticker_;
    // The type-ahead behind a beep: at most `held_bound` keys that may be dropped, and every
    // key that never is.
    std::deque<Key> held_;
    std::size_t held_droppable_ = 0;
    bool last_key_held_ = false;
};

}  // namespace tlv
