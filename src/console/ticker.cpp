// Ticker rules: due once however many periods ran out, run only at step boundaries.
#include "console/ticker.hpp"

#include <cmath>
#include <utility>

namespace tlv {

namespace {
// The PC timer's 18.2065 ticks a second, held as whole numbers so that tick arithmetic is
// exact: ticks in 10'000 seconds, and the milliseconds in those seconds.
constexpr std::int64_t ticks_in_10000_seconds = 182065;
constexpr std::int64_t milliseconds_in_10000_seconds = 10'000'000;
}  // namespace

std::int64_t ticks_at(std::int64_t milliseconds) {
    return milliseconds * ticks_in_10000_seconds / milliseconds_in_10000_seconds;
}

std::int64_t milliseconds_of_tick(std::int64_t tick) {
    return (tick * milliseconds_in_10000_seconds + ticks_in_10000_seconds - 1) / ticks_in_10000_seconds;
}

std::int64_t seconds_to_ticks(double seconds) {
    return std::llround(seconds * static_cast<double>(ticks_in_10000_seconds) / 10'000.0);
}

void Ticker::arm(std::int64_t period_ticks, std::function<void()> routine) {
    period_ = period_ticks < 1 ? 1 : period_ticks;
    routine_ = std::move(routine);
}

void Ticker::start(std::int64_t now_tick) {
    if (on_) return;
    on_ = true;
    next_due_ = now_tick + period_;
}

void Ticker::step(std::int64_t now_tick) {
    if (!on_) return;
    if (now_tick >= next_due_) {
        due_ = true;
        // The next period starts when one runs out; missed ones are not made up.
        const std::int64_t missed = (now_tick - next_due_) / period_ + 1;
        next_due_ += missed * period_;
    }
    if (!due_ || inside_ || !routine_) return;
    due_ = false;
    inside_ = true;
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{inside_};
    routine_();
}

std::optional<std::int64_t> Ticker::next_due_tick() const {
    if (!on_) return std::nullopt;
    return due_ ? 0 : next_due_;
}

}  // namespace tlv
