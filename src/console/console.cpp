// The services of the seam, shared by both backends: the cell buffer, the ticker, the clock.
#include "console/console.hpp"

#include <cstdio>
#include <utility>

#include "base/text.hpp"

namespace tlv {

namespace {

constexpr std::int64_t beep_ticks = 8;
// Keys other than those never dropped that may wait behind a beep, as many as the PC's
// keyboard buffer held; more are dropped, so that a paste into a full field costs one beep.
constexpr std::size_t held_bound = 15;
constexpr std::int64_t no_deadline = -1;

std::string two_digits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n % 100);
    return text;
}

}  // namespace

Console::Console(Platform& platform, std::vector<std::string> arguments)
    : platform_(platform), arguments_(std::move(arguments)) {}

void Console::set_80_columns() { platform_.set_80_columns(); }

Key Console::read_key() {
    last_key_held_ = !held_.empty();
    if (held_.empty()) return platform_.take_key();
    const Key key = held_.front();
    held_.pop_front();
    if (!never_dropped(key)) --held_droppable_;
    return key;
}

void Console::beep() {
    // The tone holds the caller for 8 ticks from its start, also where sounding it takes a
    // while (the Windows console's tone); keys typed meanwhile are held, within their bound,
    // marked as having come during the beep.
    const std::int64_t end = now_tick() + beep_ticks;
    platform_.beep();
    hold_waiting_keys();
    while (now_tick() < end) {
        platform_.present(screen_);
        platform_.wait(milliseconds_of_tick(end));
        hold_waiting_keys();
    }
}

void Console::hold_waiting_keys() {
    for (Key key = platform_.take_key(); !key.none(); key = platform_.take_key()) {
        if (never_dropped(key)) {
            held_.push_back(key);
        } else if (held_droppable_ < held_bound) {
            held_.push_back(key);
            ++held_droppable_;
        }
    }
}

std::string Console::command_tail() const { return tlv::command_tail(arguments_); }

CalendarDate Console::today() {
    const LocalTime t = platform_.local_time();
    return {t.year, t.month, t.day};
}

std::string Console::now_text() {
    const LocalTime t = platform_.local_time();
    int seconds = t.hour * 3600 + t.minute * 60 + t.second + (t.hundredths >= 50 ? 1 : 0);
    seconds %= 24 * 3600;
    return two_digits(seconds / 3600) + ":" + two_digits(seconds / 60 % 60) + ":" +
           two_digits(seconds % 60);
}

void Console::pause(double seconds) {
    const std::int64_t end = now_tick() + seconds_to_ticks(seconds);
    for (;;) {
        step_boundary();
        if (now_tick() >= end) return;
        idle_until(end);
    }
}

void Console::arm_ticker(double seconds, std::function<void()> routine) {
    ticker_.arm(seconds_to_ticks(seconds), std::move(routine));
}

void Console::ticker_on() { ticker_.start(now_tick()); }

void Console::step_boundary() { ticker_.step(now_tick()); }

Key Console::wait_key() {
    for (;;) {
        step_boundary();
        const Key key = read_key();
        if (!key.none()) return key;
        idle_until(no_deadline);
    }
}

void Console::idle_until(std::int64_t tick) {
    std::int64_t deadline = tick;
    if (const auto due = ticker_.next_due_tick()) {
        if (deadline < 0 || *due < deadline) deadline = *due;
    }
    platform_.present(screen_);
    platform_.wait(deadline < 0 ? no_deadline : milliseconds_of_tick(deadline));
}

}  // namespace tlv
