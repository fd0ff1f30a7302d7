// The once-a-period ticker and the timer-tick arithmetic (18.2065 ticks a second).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace tlv {

// Whole ticks elapsed at a monotonic time in milliseconds.
std::int64_t ticks_at(std::int64_t milliseconds);
// The first millisecond at which a tick count has been reached.
std::int64_t milliseconds_of_tick(std::int64_t tick);
// Seconds as whole ticks, rounded (1 second = 18 ticks).
std::int64_t seconds_to_ticks(double seconds);

class Ticker {
public:
    void arm(std::int64_t period_ticks, std::function<void()> routine);
    // Starts the first period at now_tick; a running ticker runs on unchanged.
    void start(std::int64_t now_tick);
    // A step boundary: periods that ran out by now_tick make the routine due once, and a due
    // routine runs, unless the boundary lies inside the routine itself.
    void step(std::int64_t now_tick);
    // When the routine next becomes due; nothing while the ticker is off.
    std::optional<std::int64_t> next_due_tick() const;

private:
    std::int64_t period_ = 18;
    std::function<void()> routine_;
    bool on_ = false;
    bool due_ = false;
    bool inside_ = false;
    std::int64_t next_due_ = 0;
};

}  // namespace tlv
