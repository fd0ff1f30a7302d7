// Frames of both styles and sizes.
#include <gtest/gtest.h>

#include "screen/frames.hpp"
#include "support/memory_session.hpp"
#include "support/screen_readers.hpp"

namespace tlv {
namespace {

using testing::MemorySession;

TEST(Frame, HeightIsTheDistanceBetweenEdges) {
    MemorySession s;
    // The arguments after the console are column, row, width, height and the two colours. Height 1
    // puts the bottom edge at row 3 + 1 = 4, with no row between the edges.
    draw_frame(s.console, 5, 3, 4, 1, 2, 0, FrameStyle::double_line);
    EXPECT_EQ(s.text(3, 5, 4), "\xC9\xCD\xCD\xBB");
    EXPECT_EQ(s.text(4, 5, 4), "\xC8\xCD\xCD\xBC");
    EXPECT_EQ(s.text(5, 5, 4), "    ");
    EXPECT_EQ(current_attribute(s.console.screen()), 2);
}

TEST(Frame, WidthTwoDrawsTheCornersOnly) {
    MemorySession s;
    // Height 2 spans rows 1 to 3, and width 2 leaves no column between the sides.
    draw_frame(s.console, 1, 1, 2, 2, 1, 0, FrameStyle::single);
    EXPECT_EQ(s.text(1, 1, 3), "\xDA\xBF ");
    EXPECT_EQ(s.text(2, 1, 3), "\xB3\xB3 ");
    EXPECT_EQ(s.text(3, 1, 3), "\xC0\xD9 ");
}

TEST(Frame, InsideTakesTheFrameColours) {
    MemorySession s;
    // Text placed inside beforehand shows that drawing blanks the interior.
    s.console.move_cursor(4, 4);
    s.console.show_text("XX");
    draw_frame(s.console, 2, 3, 6, 3, 14, 1, FrameStyle::single);
    EXPECT_EQ(s.text(4, 2, 6), "\xB3    \xB3");
    EXPECT_EQ(s.attribute(4, 4), 1 * 16 + 14);
}

}  // namespace
}  // namespace tlv
