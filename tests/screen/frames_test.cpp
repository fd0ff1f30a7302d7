// Frames of both styles and sizes; the message line and its wait for Esc.
#include <gtest/gtest.h>

#include "screen/frames.hpp"
#include "support/memory_session.hpp"

namespace tlv {
namespace {

using testing::MemorySession;

TEST(Frame, HeightIsTheDistanceBetweenEdges) {
    MemorySession s;
    draw_frame(s.console, 5, 3, 4, 1, 2, 0, FrameStyle::double_line);
    EXPECT_EQ(s.text(3, 5, 4), "\xC9\xCD\xCD\xBB");
    EXPECT_EQ(s.text(4, 5, 4), "\xC8\xCD\xCD\xBC");
    EXPECT_EQ(s.text(5, 5, 4), "    ");
    EXPECT_EQ(s.console.screen().current_attribute(), 2);
}

TEST(Frame, WidthTwoDrawsTheCornersOnly) {
    MemorySession s;
    draw_frame(s.console, 1, 1, 2, 2, 1, 0, FrameStyle::single);
    EXPECT_EQ(s.text(1, 1, 3), "\xDA\xBF ");
    EXPECT_EQ(s.text(2, 1, 3), "\xB3\xB3 ");
    EXPECT_EQ(s.text(3, 1, 3), "\xC0\xD9 ");
}

TEST(Frame, InsideTakesTheFrameColours) {
    MemorySession s;
    s.console.move_cursor(4, 4);
    s.console.show_text("XX");
    draw_frame(s.console, 2, 3, 6, 3, 14, 1, FrameStyle::single);
    EXPECT_EQ(s.text(4, 2, 6), "\xB3    \xB3");
    EXPECT_EQ(s.attribute(4, 4), 1 * 16 + 14);
}

TEST(MessageLine, ShowsUntilALoneEscThenBlanksToColumn79) {
    MemorySession s;
    s.console.write_cell(24, 80, 'Z', 0x1F);
    s.state.message_text = "PASSWORD must have 6 characters with NO spaces";
    const std::string line = "MISTAKE - PASSWORD must have 6 characters with NO spaces - press <ESC> ";
    ASSERT_EQ(line.size(), 71u);
    // Keys other than a lone Esc change nothing.
    s.platform.press(key::enter);
    s.platform.type("ab");
    s.platform.press(key::up);
    s.platform.press(key::extended(key_code::esc));  // an extended key with the code of Esc
    EXPECT_THROW(show_message_line(s.console, s.state), ScriptExhausted);
    EXPECT_EQ(s.text(24, 1, 71), line);
    EXPECT_EQ(s.attribute(24, 1), 128 + 4 * 16 + 15);
    EXPECT_EQ(s.attribute(24, 71), 128 + 4 * 16 + 15);

    s.platform.press(key::esc);
    show_message_line(s.console, s.state);
    EXPECT_EQ(s.text(24, 1, 79), std::string(79, ' '));
    EXPECT_EQ(s.attribute(24, 1), 7);
    EXPECT_EQ(s.attribute(24, 79), 7);
    EXPECT_EQ(s.text(24, 80, 1), "Z");
    EXPECT_EQ(s.attribute(24, 80), 0x1F);
    EXPECT_EQ(s.console.screen().current_attribute(), 7);
}

}  // namespace
}  // namespace tlv
