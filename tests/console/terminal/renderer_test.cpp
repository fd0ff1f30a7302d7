// The renderer: the exact bytes of a first frame and of the small changes that follow.
#include <gtest/gtest.h>

#include "console/terminal/renderer.hpp"

namespace tlv {
namespace {

// A renderer that has sent one frame of a cleared screen with the cursor at (1, 1).
struct RendererTest : ::testing::Test {
    RendererTest() {
        screen.clear_screen();
        renderer.frame(screen);
    }
    ScreenBuffer screen;
    Renderer renderer;
};

TEST(Renderer, FirstFrameDrawsEveryCell) {
    ScreenBuffer screen;
    screen.clear_screen();
    screen.move_cursor(23, 12);
    Renderer renderer;
    std::string expected = "\x1b[0m\x1b[H\x1b[2J";
    for (int row = 1; row <= 25; ++row) {
        expected += "\x1b[" + std::to_string(row) + ";1H";
        if (row == 1) expected += "\x1b[0;37;40m";
        expected += std::string(80, ' ');
    }
    expected += "\x1b[23;12H\x1b[?25h";
    EXPECT_EQ(renderer.frame(screen), expected);
}

TEST_F(RendererTest, NothingChangedSendsNothing) { EXPECT_EQ(renderer.frame(screen), ""); }

TEST_F(RendererTest, OneChangedCell) {
    screen.write_cell(5, 10, 'X', 0x07);
    EXPECT_EQ(renderer.frame(screen), "\x1b[5;10HX\x1b[1;1H");
}

TEST_F(RendererTest, EchoedCharacterIsTheCharacterAlone) {
    screen.move_cursor(23, 12);
    renderer.frame(screen);
    screen.show_text("7");
    EXPECT_EQ(renderer.frame(screen), "7");
}

TEST_F(RendererTest, ColourChangeMidRow) {
    screen.move_cursor(3, 5);
    screen.show_text("A");
    screen.set_colour(14, 1);
    screen.show_text("B");
    screen.set_colour(31, 4);
    screen.show_text("C");
    screen.set_colour(7, 0);
    screen.show_text("D");
    EXPECT_EQ(renderer.frame(screen), "\x1b[3;5HA\x1b[93;44mB\x1b[97;41;5mC\x1b[37;40;25mD");
}

TEST_F(RendererTest, CursorMovedAlone) {
    screen.move_cursor(10, 20);
    EXPECT_EQ(renderer.frame(screen), "\x1b[10;20H");
    screen.move_cursor(10, 3);
    EXPECT_EQ(renderer.frame(screen), "\x1b[3G");
}

TEST_F(RendererTest, ClockRefreshRewritesAShortGapInsteadOfMoving) {
    screen.move_cursor(23, 12);
    screen.write_cell(1, 69, '1', 7);
    screen.write_cell(1, 70, '2', 7);
    screen.write_cell(1, 71, ':', 7);
    screen.write_cell(1, 72, '5', 7);
    screen.write_cell(1, 73, '9', 7);
    renderer.frame(screen);
    screen.write_cell(1, 70, '3', 7);
    screen.write_cell(1, 72, '0', 7);
    screen.write_cell(1, 73, '0', 7);
    EXPECT_EQ(renderer.frame(screen), "\x1b[1;70H3:00\x1b[23;12H");
}

TEST_F(RendererTest, ColumnEightyLeavesTheCursorUnknown) {
    screen.write_cell(4, 80, 'E', 7);
    screen.write_cell(5, 1, 'F', 7);
    EXPECT_EQ(renderer.frame(screen), "\x1b[4;80HE\x1b[5;1HF\x1b[1;1H");
}

TEST_F(RendererTest, GlyphsAsUtf8AndZeroAsBlank) {
    screen.write_cell(2, 1, 0xDA, 7);
    screen.write_cell(2, 2, 0x00, 7);
    screen.write_cell(2, 3, 0x01, 7);
    EXPECT_EQ(renderer.frame(screen), "\x1b[2;1H\xe2\x94\x8c \xe2\x98\xba\x1b[1;1H");
}

TEST(Renderer, LineDrawingSetWithoutUtf8) {
    ScreenBuffer screen;
    screen.clear_screen();
    Renderer renderer(RenderOptions{false, false, 0, 0});
    renderer.frame(screen);
    screen.move_cursor(2, 1);
    screen.show_text("\xDA\xC4\xBF" "A\x82");
    EXPECT_EQ(renderer.frame(screen), "\x1b[2;1H\x1b(0lqk\x1b(BA?");
}

TEST(Renderer, LinuxConsoleShowsBrightAsBold) {
    ScreenBuffer screen;
    screen.clear_screen();
    Renderer renderer(RenderOptions{true, true, 0, 0});
    renderer.frame(screen);
    screen.set_colour(14, 0);
    screen.show_text("Y");
    screen.set_colour(6, 0);
    screen.show_text("b");
    EXPECT_EQ(renderer.frame(screen), "\x1b[1;33mY\x1b[22mb");
}

TEST(Renderer, LargerTerminalCentresTheScreen) {
    ScreenBuffer screen;
    screen.clear_screen();
    Renderer renderer(RenderOptions{true, false, 3, 10});
    const std::string first = renderer.frame(screen);
    EXPECT_EQ(first.substr(11, 7), "\x1b[4;11H");
    EXPECT_NE(first.find("\x1b[28;11H"), std::string::npos) << "row 25 at terminal row 28";
    screen.write_cell(1, 2, 'Q', 7);
    EXPECT_EQ(renderer.frame(screen), " Q\x1b[11G") << "one blank rewritten is cheaper than a move";
}

}  // namespace
}  // namespace tlv
