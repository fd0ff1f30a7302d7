// The clock: refreshed at step boundaries while the program waits, never disturbing the cursor.
#include <gtest/gtest.h>

#include "screen/clock.hpp"
#include "screen/field_editor.hpp"
#include "screen/message_line.hpp"
#include "support/memory_session.hpp"
#include "support/screen_readers.hpp"

namespace tlv {
namespace {

using testing::MemorySession;

// Keeps only the last two decimal digits and always gives two characters, so 3 becomes "03" and
// 123 becomes "23".
std::string two_digits(std::int64_t n) { return std::string(1, static_cast<char>('0' + n / 10 % 10)) + static_cast<char>('0' + n % 10); }

struct ClockTest : ::testing::Test, MemorySession {
    // The session starts at 10:20:30. Arming only hands over the callback; each test still calls
    // ticker_on() before it expects the clock to appear.
    ClockTest() : MemorySession({2025, 3, 7, 10, 20, 30, 0}) {
        console.arm_ticker(1, [this] { show_clock(console); });
    }
    std::string clock() const { return text(1, 69, 8); }
};

TEST(PutScreenText, WritesCellsAndWrapsWithoutMovingTheCursor) {
    MemorySession s;
    s.console.set_colour(14, 1);
    s.console.move_cursor(10, 10);
    // Columns 78 to 80 take "ABC", then the text goes on at column 1 of the next row with "DE".
    put_screen_text(s.console, 3, 78, "ABCDE", 7, 0);
    EXPECT_EQ(s.text(3, 78, 3), "ABC");
    EXPECT_EQ(s.text(4, 1, 2), "DE");
    EXPECT_EQ(s.attribute(4, 2), 7);
    EXPECT_EQ(s.cursor_row(), 10);
    EXPECT_EQ(s.cursor_column(), 10);
    EXPECT_EQ(current_attribute(s.console.screen()), 1 * 16 + 14);
    put_screen_text(s.console, 5, 5, "", 7, 0);
    EXPECT_EQ(s.text(5, 5, 1), " ");
}

TEST_F(ClockTest, BlankUntilAboutOneSecondAfterTheStart) {
    console.ticker_on();
    // 900 ms and then 100 ms add up to the full second, so the first boundary draws nothing and
    // the second shows :31.
    platform.advance(900);
    console.step_boundary();
    EXPECT_EQ(clock(), std::string(8, ' '));
    platform.advance(100);
    console.step_boundary();
    EXPECT_EQ(clock(), "10:20:31");
    EXPECT_EQ(attribute(1, 69), 7);
    EXPECT_EQ(text(1, 77, 1), " ");
}

TEST_F(ClockTest, RunsWhileTheMessageLineWaits) {
    console.ticker_on();
    state.message_text = "x";
    // Esc arrives only after 5000 ms of waiting, so a clock that runs during the wait has reached
    // 10:20:35.
    platform.press(key::esc, 5000);
    show_message_line(console, state.message_text);
    EXPECT_EQ(clock(), "10:20:35");
}

TEST_F(ClockTest, RunsWhileTheFieldEditorWaitsAndTypingGoesOnUndisturbed) {
    console.ticker_on();
    console.set_colour(7, 0);
    platform.type("1");
    platform.press('2', 3000);
    // No Enter is queued, so the editor is still waiting when the script runs out and the screen
    // can be read in mid-edit.
    EXPECT_THROW(edit_field(console, "Enter NT", 4, Kind::decimal), ScriptExhausted);
    EXPECT_EQ(text(23, 12, 2), "12");
    EXPECT_EQ(attribute(23, 13), 7);
    EXPECT_EQ(cursor_row(), 23);
    EXPECT_EQ(cursor_column(), 14);
    // 3 s until the second key, then the memory backend's longest wait with no key at all.
    const std::int64_t seconds = 10 * 3600 + 20 * 60 + 30 + 3 + MemoryPlatform::idle_limit_ms / 1000;
    // Only hours and minutes are compared, so the exact second of the last redraw does not matter.
    const std::string minute = two_digits(seconds / 3600) + ":" + two_digits(seconds / 60 % 60);
    EXPECT_EQ(clock().substr(0, 5), minute);
}

TEST_F(ClockTest, ColoursOfTheOngoingOutputStay) {
    console.ticker_on();
    console.set_colour(30, 4);
    platform.advance(1000);
    console.step_boundary();
    console.move_cursor(5, 5);
    console.show_text("A");
    // Foreground 30 is 16 + 14: the 16 becomes the blink bit 128, which gives 128 + 64 + 14 = 206.
    EXPECT_EQ(attribute(5, 5), 128 + 4 * 16 + 14);
    EXPECT_EQ(attribute(1, 69), 7);
}

}  // namespace
}  // namespace tlv
