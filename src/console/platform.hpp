// What a console backend provides: keys, a clock, a speaker and a place to show the cells.
#pragma once

#include <cstdint>
#include <string>

#include "console/keys.hpp"
#include "console/screen_buffer.hpp"

namespace tlv {

struct LocalTime {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int hundredths = 0;
};

class Platform {
public:
    virtual ~Platform() = default;
    // The oldest decoded key waiting, or none; never waits.
    virtual Key take_key() = 0;
    // Blocks until new input may have arrived or the monotonic clock reaches deadline_ms
    // (no deadline when negative). Keys already waiting do not end it, so that a beep or a
    // pause holds them queued without spinning.
    virtual void wait(std::int64_t deadline_ms) = 0;
    // Milliseconds on a clock that only moves forward.
    virtual std::int64_t monotonic_ms() = 0;
    virtual LocalTime local_time() = 0;
    virtual void beep() = 0;
    // Brings what the user sees up to date with the cells and the cursor.
    virtual void present(const ScreenBuffer& screen) = 0;
    // The screen is to be the 80 x 25 colour text screen.
    virtual void set_80_columns() {}
};

}  // namespace tlv
