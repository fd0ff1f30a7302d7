// Date and time texts, the pause, the beep and the ticker, on the memory backend's clock.
#include <gtest/gtest.h>

#include <vector>

#include "console/console.hpp"
#include "console/ticker.hpp"
#include "support/memory_platform.hpp"

namespace tlv {
namespace {

TEST(TickArithmetic, OneSecondIsEighteenTicks) {
    EXPECT_EQ(seconds_to_ticks(1), 18);
    EXPECT_EQ(seconds_to_ticks(0.44), 8);
    EXPECT_EQ(ticks_at(1000), 18);
    EXPECT_EQ(ticks_at(988), 17);
    EXPECT_EQ(ticks_at(989), 18);
    EXPECT_EQ(milliseconds_of_tick(18), 989);  // 18 / 18.2065 s, rounded up
    // milliseconds_of_tick must give the first millisecond of its tick: that moment reads as the
    // tick, and the one before still reads as an earlier tick. Waits that end on a tick rely on
    // this.
    for (std::int64_t tick = 1; tick < 2000; ++tick) {
        ASSERT_EQ(ticks_at(milliseconds_of_tick(tick)), tick);
        ASSERT_LT(ticks_at(milliseconds_of_tick(tick) - 1), tick);
    }
}

TEST(NowText, RoundsToTheNearestSecondWithCarry) {
    struct Case {
        LocalTime at;
        const char* text;
    };
    // The last field is hundredths: 50 rounds up and 49 down. The carry can run through minutes
    // and hours, and past midnight it wraps to 00:00:00.
    const Case cases[] = {
        {{2025, 3, 7, 12, 34, 56, 50}, "12:34:57"}, {{2025, 3, 7, 12, 34, 56, 49}, "12:34:56"},
        {{2025, 3, 7, 23, 59, 59, 60}, "00:00:00"}, {{2025, 3, 7, 9, 59, 59, 50}, "10:00:00"},
        {{2025, 3, 7, 0, 0, 0, 0}, "00:00:00"},
    };
    for (const auto& c : cases) {
        MemoryPlatform platform(c.at);
        Console console(platform);
        EXPECT_EQ(console.now_text(), c.text) << c.text;
    }
}

TEST(Today, MonthDayYear) {
    MemoryPlatform platform({1999, 12, 31, 23, 59, 59, 0});
    Console console(platform);
    EXPECT_EQ(console.today(), (CalendarDate{1999, 12, 31}));
    // One second from 23:59:59 carries through day, month and year together.
    platform.advance(1000);
    EXPECT_EQ(console.today(), (CalendarDate{2000, 1, 1}));
}

struct TickerTest : ::testing::Test {
    MemoryPlatform platform;
    Console console{platform};
    std::vector<std::int64_t> runs;  // the clock at each run of the routine
    // Arms a one-second period, which is 18 ticks or 989 ms, but does not start it; a test calls
    // ticker_on itself.
    void arm() {
        console.arm_ticker(1, [this] { runs.push_back(platform.monotonic_ms()); });
    }
};

TEST_F(TickerTest, FirstRunOnePeriodAfterStart) {
    arm();
    console.ticker_on();
    platform.advance(988);
    console.step_boundary();
    EXPECT_TRUE(runs.empty());
    platform.advance(1);
    console.step_boundary();
    ASSERT_EQ(runs.size(), 1u);
    console.step_boundary();
    EXPECT_EQ(runs.size(), 1u) << "due once, run once";
}

TEST_F(TickerTest, ArmedButNotStartedNeverRuns) {
    arm();
    platform.advance(10'000);
    console.step_boundary();
    EXPECT_TRUE(runs.empty());
}

TEST_F(TickerTest, SeveralMissedPeriodsMakeItDueOnce) {
    arm();
    console.ticker_on();
    // 5000 ms is tick 91, past the period ends at ticks 18, 36, 54, 72 and 90, yet they leave a
    // single run due.
    platform.advance(5000);  // five periods with no step boundary
    console.step_boundary();
    console.step_boundary();
    EXPECT_EQ(runs.size(), 1u);
    // The periods go on from where they ran out: the next one ends within a second.
    platform.advance(989);
    console.step_boundary();
    EXPECT_EQ(runs.size(), 2u);
}

TEST_F(TickerTest, RunsOnlyAtStepBoundariesAndNeverInsideItself) {
    int depth = 0;
    int deepest = 0;
    console.arm_ticker(1, [&] {
        ++depth;
        deepest = std::max(deepest, depth);
        // The clock is then at 3000 ms with another period over, so the nested step boundary would
        // take depth to 2 if the routine could re-enter.
        platform.advance(2000);  // the routine takes long enough for the next period to end
        console.step_boundary();
        --depth;
    });
    console.ticker_on();
    platform.advance(1000);
    console.show_text("services do not run the routine");
    console.move_cursor(3, 3);
    EXPECT_EQ(deepest, 0);
    console.step_boundary();
    EXPECT_EQ(deepest, 1);
}

TEST_F(TickerTest, TickerOnAgainLeavesTheRunningTickerAsItRuns) {
    arm();
    console.ticker_on();
    platform.advance(600);
    console.ticker_on();
    // 600 + 389 is 989 ms, the end of the period begun at 0. Had the second ticker_on restarted
    // it, nothing would be due before about 1538 ms.
    platform.advance(389);
    console.step_boundary();
    EXPECT_EQ(runs.size(), 1u);
}

TEST_F(TickerTest, PauseWaitsWholeTicksWhileTheTickerRuns) {
    arm();
    console.ticker_on();
    console.pause(3);  // 54.6 ticks, rounded to 55
    EXPECT_EQ(platform.monotonic_ms(), milliseconds_of_tick(55));
    // The pause runs the routine itself, at ticks 18, 36 and 54, with no step boundary called
    // here.
    EXPECT_EQ(runs.size(), 3u);
}

TEST_F(TickerTest, KeyWaitBlocksUntilTheTickerOrAKeyInsteadOfPolling) {
    arm();
    console.ticker_on();
    // Periods end at ticks 18, 36 and 54, the last at 2966 ms; the fourth would end at 3955 ms,
    // after the key.
    platform.press('A', 3500);
    const int frames_before = platform.frames();
    EXPECT_EQ(console.wait_key(), Key('A'));
    EXPECT_EQ(runs.size(), 3u);
    // One block per ticker period and one for the key: no busy polling.
    EXPECT_EQ(platform.frames() - frames_before, 4);
}

TEST_F(TickerTest, BeepHoldsEightTicksWithoutRunningTheTicker) {
    arm();
    console.ticker_on();
    platform.advance(900);
    console.beep();
    EXPECT_EQ(platform.beeps(), 1);
    // 900 ms is tick 16, so the hold ends at tick 24, or 1319 ms. The period that ends at tick 18
    // falls inside it and stays due until the step boundary below.
    EXPECT_EQ(platform.monotonic_ms(), milliseconds_of_tick(ticks_at(900) + 8));
    EXPECT_TRUE(runs.empty()) << "a service never runs the routine";
    console.step_boundary();
    EXPECT_EQ(runs.size(), 1u);
}

// A tone that takes time to sound (the Windows console's) is part of the hold, not added.
TEST(Beep, HoldCountsFromTheStartOfATone) {
    struct SlowTone : MemoryPlatform {
        void beep() override {
            MemoryPlatform::beep();
            // The tone ends at 1050 ms, tick 19. Counting eight ticks from there would end at tick
            // 27 instead of the 24 expected below.
            advance(150);
        }
    } platform;
    Console console(platform);
    platform.advance(900);
    console.beep();
    EXPECT_EQ(platform.beeps(), 1);
    EXPECT_EQ(platform.monotonic_ms(), milliseconds_of_tick(ticks_at(900) + 8));
}

TEST(ReadKey, NeverWaits) {
    MemoryPlatform platform;
    Console console(platform);
    EXPECT_EQ(console.read_key(), key::none);
    platform.press(key::down);
    platform.type("x");
    EXPECT_EQ(console.read_key(), key::down);
    EXPECT_EQ(console.read_key(), Key('x'));
    EXPECT_EQ(console.read_key(), key::none);
    // The clock has not moved, so neither the empty reads nor the successful ones waited.
    EXPECT_EQ(platform.monotonic_ms(), 0);
}

}  // namespace
}  // namespace tlv
