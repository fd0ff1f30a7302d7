// The memory backend's key script and clock.
#include "support/memory_platform.hpp"

#include <chrono>
#include <utility>

namespace tlv {

// Plays back queued keys against a simulated clock that moves only when told to or during a wait,
// so no real time passes. Each key's delay counts from when the key before it was taken, and the
// wall clock is the start time plus the simulated milliseconds.
MemoryPlatform::MemoryPlatform(LocalTime start) : start_(start) {}

void MemoryPlatform::type(std::string_view keys) {
    for (char c : keys) press(Key(c));
}

void MemoryPlatform::press(Key key, std::int64_t delay_ms) {
    // Without this, a key queued after an idle stretch would count its delay from the last key
    // taken, and could be ready at once.
    if (script_.empty()) last_taken_ms_ = now_ms_;
    script_.push_back({key, delay_ms});
}

Key MemoryPlatform::take_key() {
    if (script_.empty() || now_ms_ < ready_at()) return key::none;
    const Key key = script_.front().key;
    script_.pop_front();
    last_taken_ms_ = now_ms_;
    return key;
}

void MemoryPlatform::wait(std::int64_t deadline_ms) {
    if (script_.empty()) {
        // A negative deadline means no deadline, so with no key left the wait could never end.
        if (deadline_ms < 0 || now_ms_ - last_taken_ms_ > idle_limit_ms) throw ScriptExhausted();
        if (deadline_ms > now_ms_) now_ms_ = deadline_ms;
        return;
    }
    // A key that is already waiting is no new input: only a later one ends the wait early.
    std::int64_t target = ready_at();
    if (target <= now_ms_) target = deadline_ms;
    // The earlier of key and deadline wins: at 100, with a key ready at 150 and deadline 120, the
    // clock stops at 120.
    if (deadline_ms >= 0 && deadline_ms < target) target = deadline_ms;
    if (target > now_ms_) now_ms_ = target;
}

LocalTime MemoryPlatform::local_time() {
    using namespace std::chrono;
    const sys_days start_day =
        year{start_.year} / month{static_cast<unsigned>(start_.month)} / day{static_cast<unsigned>(start_.day)};
    const auto start_time = start_day + hours{start_.hour} + minutes{start_.minute} +
                            seconds{start_.second} + milliseconds{start_.hundredths * 10};
    const auto now = start_time + milliseconds{now_ms_};
    // Splitting off whole days carries a run past midnight into the next date.
    const auto today = floor<days>(now);
    const year_month_day date{today};
    const hh_mm_ss<milliseconds> time{floor<milliseconds>(now - today)};
    return {static_cast<int>(date.year()),
            static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())),
            static_cast<int>(time.hours().count()),
            static_cast<int>(time.minutes().count()),
            static_cast<int>(time.seconds().count()),
            static_cast<int>(time.subseconds().count() / 10)};
}

}  // namespace tlv
