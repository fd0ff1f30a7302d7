// The renderer: the exact bytes of a first frame and of the small changes that follow, and,
// through a terminal model, every cell of a screen like the program's over a run of frames, on
// terminals that erase in the background colour set and on those that do not.
#include <gtest/gtest.h>

#include <functional>

#include "console/terminal/renderer.hpp"
#include "support/terminal_model.hpp"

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

RenderOptions erasing_in_background() {
    RenderOptions options;
    options.background_erase = true;
    return options;
}

TEST(Renderer, FirstFrameDrawsEveryCellWhereTheClearLeavesTheTerminalsBackground) {
    ScreenBuffer screen;
    screen.clear_screen();
    screen.move_cursor(23, 12);
    Renderer renderer;
    std::string expected = "\x1b[0;37;40m\x1b[2J";
    for (int row = 1; row <= 25; ++row) {
        expected += row == 1 ? "\x1b[H" : "\x1b[" + std::to_string(row) + "H";
        expected += std::string(80, ' ');
    }
    expected += "\x1b[23;12H\x1b[?25h";
    EXPECT_EQ(renderer.frame(screen), expected);
}

TEST(Renderer, FirstFrameWritesOnlyWhatTheBlackClearDidNotLeave) {
    ScreenBuffer screen;
    screen.clear_screen();
    screen.set_colour(1, 0);
    screen.move_cursor(4, 1);
    screen.show_text("\xB3        ");  // a box side, then blanks in the box's blue: not written
    screen.set_colour(2, 0);
    screen.show_text("Label");
    screen.set_colour(0, 7);
    screen.move_cursor(4, 35);
    screen.show_text("AB  ");  // blanks on light grey are written
    screen.set_colour(1, 0);
    screen.move_cursor(4, 79);
    screen.show_text("\xB3");
    screen.move_cursor(5, 1);
    screen.show_text("\xB3");
    screen.move_cursor(23, 12);
    Renderer renderer(erasing_in_background());
    EXPECT_EQ(renderer.frame(screen),
              "\x1b[0;37;40m\x1b[2J"  // cleared black, in the colours under the cursor
              "\x1b[4H\x1b[34m\xe2\x94\x82\x1b[8C\x1b[32mLabel\x1b[20C\x1b[30;47mAB  "
              "\x1b[40C\x1b[34;40m\xe2\x94\x82\r\n\xe2\x94\x82\x1b[23;12H\x1b[37m\x1b[?25h");
}

TEST(Renderer, FirstFrameOfABlankScreenIsTheClearAlone) {
    ScreenBuffer screen;
    screen.clear_screen();
    screen.move_cursor(23, 12);
    Renderer renderer(erasing_in_background());
    EXPECT_EQ(renderer.frame(screen), "\x1b[0;37;40m\x1b[2J\x1b[23;12H\x1b[?25h");
}

TEST_F(RendererTest, NothingChangedSendsNothing) { EXPECT_EQ(renderer.frame(screen), ""); }

TEST_F(RendererTest, OneChangedCell) {
    screen.write_cell(5, 10, 'X', 0x07);
    EXPECT_EQ(renderer.frame(screen), "\x1b[5;10HX\x1b[H");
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
    screen.move_cursor(11, 1);
    EXPECT_EQ(renderer.frame(screen), "\r\n");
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

TEST_F(RendererTest, AGapOfWideGlyphsIsMovedOverWhenThatIsShorter) {
    for (int column = 1; column <= 6; ++column) screen.write_cell(2, column, 0xC4, 7);
    renderer.frame(screen);
    screen.write_cell(2, 1, 'a', 7);
    screen.write_cell(2, 3, 'b', 7);  // one line glyph between: 3 bytes, as the move
    screen.write_cell(2, 6, 'c', 7);  // two between: 6 bytes against 4
    EXPECT_EQ(renderer.frame(screen), "\r\na\xe2\x94\x80" "b\x1b[2Cc\x1b[H");
}

TEST_F(RendererTest, ColumnEightyLeavesTheCursorUnknown) {
    screen.write_cell(4, 80, 'E', 7);
    screen.write_cell(5, 1, 'F', 7);
    EXPECT_EQ(renderer.frame(screen), "\x1b[4;80HE\x1b[5HF\x1b[H");
}

TEST_F(RendererTest, GlyphsAsUtf8AndZeroAsBlank) {
    screen.write_cell(2, 1, 0xDA, 7);
    screen.write_cell(2, 2, 0x00, 7);
    screen.write_cell(2, 3, 0x01, 7);
    EXPECT_EQ(renderer.frame(screen), "\r\n\xe2\x94\x8c \xe2\x98\xba\x1b[H");
}

TEST(Renderer, LineDrawingSetWithoutUtf8) {
    ScreenBuffer screen;
    screen.clear_screen();
    Renderer renderer(RenderOptions{false, false, 0, 0});
    renderer.frame(screen);
    screen.move_cursor(2, 1);
    screen.show_text("\xDA\xC4\xBF" "A\x82");
    EXPECT_EQ(renderer.frame(screen), "\r\n\x1b(0lqk\x1b(BA?");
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
    EXPECT_EQ(first.substr(14, 7), "\x1b[4;11H");
    EXPECT_NE(first.find("\x1b[28;11H"), std::string::npos) << "row 25 at terminal row 28";
    screen.write_cell(1, 2, 'Q', 7);
    EXPECT_EQ(renderer.frame(screen), " Q\b\b") << "one blank rewritten is cheaper than a move";
}

TEST(Renderer, AFullRedrawEndsInTheColoursOfTheCellUnderTheCursor) {
    // There a typed character is echoed: the echo then needs no colour change.
    ScreenBuffer screen;
    screen.clear_screen();
    screen.move_cursor(25, 10);
    screen.set_colour(5, 0);
    screen.show_text("TITLE");
    screen.move_cursor(23, 24);
    Renderer renderer(erasing_in_background());
    EXPECT_EQ(renderer.frame(screen), "\x1b[0;37;40m\x1b[2J\x1b[25;10H\x1b[35mTITLE\x1b[23;24H\x1b[37m\x1b[?25h");
    screen.set_colour(7, 0);
    screen.show_text("A");
    EXPECT_EQ(renderer.frame(screen), "A");
}

// A screen laid out as the program's: a header, two blue boxes with labels and values, a
// field in black on light grey, the prompt, a blinking message on red, the title.
ScreenBuffer program_like_screen() {
    ScreenBuffer s;
    s.set_colour(7, 0);
    s.clear_screen();
    s.set_colour(14);
    s.show_text("Date : ");
    s.set_colour(7);
    s.show_text("24 Dec 26");
    s.set_colour(14);
    s.show_text("   **** TELVANO CONFIGURATION PROGRAM  ****  Time :");
    for (const auto& [top, height] : {std::pair{2, 15}, std::pair{17, 6}}) {
        s.set_colour(1, 0);
        s.move_cursor(top, 1);
        s.show_text("\xDA" + std::string(77, '\xC4') + "\xBF");
        for (int row = top + 1; row < top + height - 1; ++row) {
            s.move_cursor(row, 1);
            s.show_text("\xB3" + std::string(77, ' ') + "\xB3");
        }
        s.move_cursor(top + height - 1, 1);
        s.show_text("\xC0" + std::string(77, '\xC4') + "\xD9");
    }
    const char* labels[] = {"SYSTEM password", "Language", "Control Channel SYNC", "Emergency Call Timer"};
    for (int i = 0; i < 4; ++i) {
        s.move_cursor(4 + i, 10);
        s.set_colour(2);
        s.show_text(labels[i]);
        s.move_cursor(4 + i, 35);
        s.show_text(i == 0 ? "[      ]" : "[ 60]");
        s.move_cursor(4 + i, 36);
        if (i == 0) s.set_colour(0, 7);
        else s.set_colour(7, 0);
        s.show_text(i == 0 ? "PLO   " : " 60");
        s.set_colour(7, 0);
    }
    s.set_colour(3);
    s.move_cursor(18, 5);
    s.show_text("Enter the password which will be used to enter the [G] option");
    s.set_colour(7);
    s.move_cursor(23, 2);
    s.show_text("Enter SYSTEM password [      ]");
    s.set_colour(5);
    s.move_cursor(25, 10);
    s.show_text("----TELVANO MPT1327 TRUNKED MOBILE/PORTABLE----    Ver 1.03");
    s.set_colour(7);
    s.move_cursor(23, 24);
    return s;
}

// What the program does to its screen after the first frame, one frame at a time.
const std::vector<std::function<void(ScreenBuffer&)>> later_frames{
    [](ScreenBuffer& s) { s.show_text("A"); },  // a typed character
    [](ScreenBuffer& s) {                        // the clock
        s.write_cell(1, 69, '2', 7);
        s.write_cell(1, 70, '3', 7);
        s.write_cell(1, 71, ':', 7);
        s.write_cell(1, 72, '1', 7);
        s.write_cell(1, 73, '0', 7);
    },
    [](ScreenBuffer& s) {  // a message on the message line
        s.move_cursor(24, 1);
        s.set_colour(31, 4);
        s.show_text("MISTAKE - Entry must be in the range  1 and 15 - press <ESC> ");
        s.set_colour(7, 0);
        s.move_cursor(23, 25);
    },
    [](ScreenBuffer& s) {  // blanked again; the help in another colour
        s.move_cursor(24, 1);
        s.show_text(std::string(79, ' '));
        s.set_colour(14);
        s.move_cursor(18, 5);
        s.show_text("Do you wish to save this configuration Y/N                   ");
        s.set_colour(7);
        s.move_cursor(23, 2);
    },
    [](ScreenBuffer& s) {  // the boxes drawn again over the list
        s.set_colour(1, 0);
        for (int row = 3; row <= 15; ++row) {
            s.move_cursor(row, 1);
            s.show_text("\xB3" + std::string(77, ' ') + "\xB3");
        }
        s.write_cell(9, 40, 0xDB, 0x0E);
        s.write_cell(9, 41, ' ', 0x17);  // a blank on blue
    },
};

void check_screen(const testing::TerminalModel& terminal, const ScreenBuffer& screen, const RenderOptions& options,
                  const std::string& when) {
    EXPECT_EQ(terminal.faults(), "") << when;
    EXPECT_EQ(terminal.differences(screen, options.row_offset, options.column_offset), "") << when;
    EXPECT_EQ(terminal.cursor_visible(), screen.cursor_visible()) << when;
    if (screen.cursor_visible()) {
        EXPECT_EQ(terminal.cursor_row(), screen.cursor_row() + options.row_offset) << when;
        EXPECT_EQ(terminal.cursor_column(), screen.cursor_column() + options.column_offset) << when;
        // Some terminals draw the cursor in the colours of its cell: a blank's foreground
        // shows there.
        const int wanted = screen.cell(screen.cursor_row(), screen.cursor_column()).attribute & 0x0F;
        EXPECT_EQ(terminal.cell(terminal.cursor_row(), terminal.cursor_column()).foreground, wanted) << when << ": under the cursor";
    }
}

TEST(Renderer, EveryCellShowsWhatTheBufferHoldsOnEveryKindOfTerminal) {
    struct Case {
        const char* what;
        RenderOptions options;
        int rows;
        int columns;
    };
    const Case cases[] = {
        {"erasing in the default background (screen, tmux)", RenderOptions{true, false, 0, 0, false}, 25, 80},
        {"erasing in the background set (xterm, VTE)", RenderOptions{true, false, 0, 0, true}, 25, 80},
        {"the Linux console", RenderOptions{true, true, 0, 0, true}, 25, 80},
        {"a larger terminal, default background", RenderOptions{true, false, 3, 10, false}, 31, 100},
        {"a larger terminal, background set", RenderOptions{true, false, 3, 10, true}, 31, 100},
    };
    for (const Case& c : cases) {
        // The terminal shows something else before: the shell's screen, in its colours.
        testing::TerminalModel terminal(c.options.background_erase, c.rows, c.columns);
        terminal.feed("\x1b[44;33mshell\x1b[0m");
        ScreenBuffer screen = program_like_screen();
        Renderer renderer(c.options);
        terminal.feed(renderer.frame(screen));
        check_screen(terminal, screen, c.options, std::string(c.what) + ", first frame");
        for (std::size_t i = 0; i < later_frames.size(); ++i) {
            if (i == 4) screen.write_cell(1, 1, 'D', 0x0E);  // nothing else changes the header
            later_frames[i](screen);
            terminal.feed(renderer.frame(screen));
            check_screen(terminal, screen, c.options, std::string(c.what) + ", frame " + std::to_string(i + 2));
        }
        EXPECT_EQ(terminal.clears(), 1) << c.what << ": one clear";
        // A new size redraws at the new place, and nothing of the old place is left.
        RenderOptions moved = c.options;
        moved.row_offset = 0;
        moved.column_offset = 0;
        renderer.set_options(moved);
        terminal.feed(renderer.frame(screen));
        check_screen(terminal, screen, moved, std::string(c.what) + ", redrawn at a new place");
        if (c.rows > 25) {
            EXPECT_EQ(terminal.cell(28, 50).character, U' ') << c.what << ": the old place is cleared";
        }
    }
}

TEST(Renderer, LaterFramesOnATerminalThatErasesInTheBackgroundAreNoLarger) {
    // The blanks left to the clear must not cost anything afterwards: each later frame is at
    // most the size it is where every blank was written.
    ScreenBuffer writing = program_like_screen();
    ScreenBuffer erasing = program_like_screen();
    Renderer every_cell(RenderOptions{true, false, 0, 0, false});
    Renderer background_set(RenderOptions{true, false, 0, 0, true});
    const std::size_t written = every_cell.frame(writing).size();
    const std::size_t erased = background_set.frame(erasing).size();
    EXPECT_LT(erased + 1000, written) << "the first frame leaves the blanks to the clear";
    for (std::size_t i = 0; i < later_frames.size(); ++i) {
        later_frames[i](writing);
        later_frames[i](erasing);
        EXPECT_LE(background_set.frame(erasing).size(), every_cell.frame(writing).size()) << "frame " << i + 2;
    }
}

}  // namespace
}  // namespace tlv
