// The memory backend: a scripted key queue and a clock that its owner moves, for tests.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/keys.hpp"
#include "console/platform.hpp"

namespace tlv {

// Raised when the program waits for a key and the script has none left.
class ScriptExhausted : public std::runtime_error {
public:
    ScriptExhausted() : std::runtime_error("the key script ran out") {}
};

class MemoryPlatform : public Platform {
public:
    // Simulated time the program may wait for a key that the script does not hold, after
    // the last key was taken, before the script counts as run out.
    static constexpr std::int64_t idle_limit_ms = 120'000;

    explicit MemoryPlatform(LocalTime start = {2025, 3, 7, 12, 0, 0, 0});

    // Queues each byte of the text as one key.
    void type(std::string_view keys);
    // Queues one key, delivered delay_ms after the key before it was taken.
    void press(Key key, std::int64_t delay_ms = 0);
    // Moves the clock on now.
    void advance(std::int64_t milliseconds) { now_ms_ += milliseconds; }
    bool script_empty() const { return script_.empty(); }

    // Called with the cells each time the program brings the view up to date.
    std::function<void(const ScreenBuffer&)> on_present;

    int beeps() const { return beeps_; }
    int frames() const { return frames_; }

    Key take_key() override;
    void wait(std::int64_t deadline_ms) override;
    std::int64_t monotonic_ms() override { return now_ms_; }
    LocalTime local_time() override;
    void beep() override { ++beeps_; }
    void present(const ScreenBuffer& screen) override {
        ++frames_;
        if (on_present) on_present(screen);
    }

private:
    struct Scripted {
        Key key;
        std::int64_t delay_ms;
    };
    std::int64_t ready_at() const { return last_taken_ms_ + script_.front().delay_ms; }

    LocalTime start_;
    std::deque<Scripted> script_;
    std::int64_t now_ms_ = 0;
    std::int64_t last_taken_ms_ = 0;
    int beeps_ = 0;
    int frames_ = 0;
};

}  // namespace tlv
