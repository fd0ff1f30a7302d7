// The cell buffer's rules: colours, wrapping, the next-row rule, scrolling, refused arguments.
#include <gtest/gtest.h>

#include <functional>

#include "base/fault.hpp"
#include "console/screen_buffer.hpp"
#include "support/screen_readers.hpp"

namespace tlv {
namespace {

// Rows run from 1 to 25 and columns from 1 to 80, both counted from 1.
struct Position {
    int row;
    int column;
};

TEST(ScreenBuffer, ShowTextRules) {
    struct Case {
        const char* what;
        Position start;
        std::string text;
        Position text_at;  // where the text's first character lands
        Position cursor;   // where the cursor ends
    };
    // Text of up to 80 characters is never split: five characters from column 78 would need column
    // 82, so they start on row 8. Longer text cannot fit any row and wraps in place: of 85
    // characters from column 71, 10 go on row 2 and 75 on row 3, leaving the cursor at column 76.
    // A text that ends exactly on column 80 stays on its row, and the cursor moves on to the next.
    const Case cases[] = {
        {"plain", {5, 10}, "ABC", {5, 10}, {5, 13}},
        {"fills the row to column 80", {23, 1}, std::string(80, ' '), {23, 1}, {24, 1}},
        {"ends on column 80", {3, 77}, "WXYZ", {3, 77}, {4, 1}},
        {"would run past column 80: next row", {7, 78}, "ABCDE", {8, 1}, {8, 6}},
        {"longer than 80 wraps where it stands", {2, 71}, std::string(85, 'x'), {2, 71}, {3, 76}},
    };
    for (const auto& c : cases) {
        ScreenBuffer screen;
        screen.clear_screen();
        screen.move_cursor(c.start.row, c.start.column);
        screen.show_text(c.text);
        EXPECT_EQ(screen.cell(c.text_at.row, c.text_at.column).character,
                  static_cast<std::uint8_t>(c.text[0])) << c.what;
        EXPECT_EQ(screen.cursor_row(), c.cursor.row) << c.what;
        EXPECT_EQ(screen.cursor_column(), c.cursor.column) << c.what;
    }
}

TEST(ScreenBuffer, NextRowRuleLeavesTheOldRowUntouched) {
    ScreenBuffer screen;
    screen.clear_screen();
    screen.move_cursor(7, 78);
    screen.show_text("ABCDE");
    // Columns 78 to 80 stay blank too: the text moves as a whole, with no first part left behind.
    EXPECT_EQ(row_text(screen, 7), std::string(80, ' '));
    EXPECT_EQ(row_text(screen, 8).substr(0, 6), "ABCDE ");
}

TEST(ScreenBuffer, ColoursMakeTheAttribute) {
    ScreenBuffer screen;
    screen.clear_screen();
    EXPECT_EQ(screen.cell(1, 1).attribute, 0x07);
    // A foreground from 16 up is its colour less 16 with 128 added to the attribute: 31 gives 15 +
    // 128, and background 4 adds 4 * 16, in all 207.
    screen.set_colour(31, 4);
    screen.show_text("M");
    EXPECT_EQ(screen.cell(1, 1).attribute, 4 * 16 + 15 + 128);
    screen.set_colour(2);  // foreground only: the background stays red
    screen.show_text("G");
    EXPECT_EQ(screen.cell(1, 2).attribute, 4 * 16 + 2);
    // The colours affect later output only.
    EXPECT_EQ(screen.cell(1, 1).attribute, 4 * 16 + 15 + 128);
}

TEST(ScreenBuffer, ClearScreenUsesTheCurrentColours) {
    ScreenBuffer screen;
    screen.set_colour(1, 2);
    screen.move_cursor(9, 9);
    screen.clear_screen();
    // The last cell stands for the whole screen: a space in the colours set before the clearing, 2
    // * 16 + 1 = 33.
    EXPECT_EQ(screen.cell(25, 80), (Cell{' ', 2 * 16 + 1}));
    EXPECT_EQ(screen.cursor_row(), 1);
    EXPECT_EQ(screen.cursor_column(), 1);
}

TEST(ScreenBuffer, LeavingRow25Scrolls) {
    ScreenBuffer screen;
    screen.clear_screen();
    screen.move_cursor(2, 1);
    screen.show_text("second");
    screen.move_cursor(25, 1);
    screen.show_text("last");
    // Changed just before the scroll, to show that the new bottom row takes the colours current at
    // that moment, not those of the text above it.
    screen.set_colour(7, 1);
    screen.end_line();
    EXPECT_EQ(row_text(screen, 1).substr(0, 6), "second");
    EXPECT_EQ(row_text(screen, 24).substr(0, 4), "last");
    EXPECT_EQ(screen.cell(25, 1), (Cell{' ', 1 * 16 + 7}));
    EXPECT_EQ(screen.cursor_row(), 25);

    // Output past column 80 of row 25 scrolls as well.
    screen.move_cursor(25, 80);
    // The scroll comes as soon as column 80 is filled, without waiting for another character, so Z
    // is already found on row 24.
    screen.show_text("Z");
    EXPECT_EQ(screen.cell(24, 80).character, 'Z');
}

TEST(ScreenBuffer, WriteCellLeavesCursorAndColoursAlone) {
    ScreenBuffer screen;
    screen.clear_screen();
    screen.set_colour(14);
    screen.move_cursor(23, 40);
    // The attribute is passed in and differs from the current colour 14. The text shown afterwards
    // must still land at row 23, column 40, in colour 14.
    screen.write_cell(1, 69, '1', 0x07);
    EXPECT_EQ(screen.cell(1, 69), (Cell{'1', 0x07}));
    EXPECT_EQ(screen.cursor_row(), 23);
    EXPECT_EQ(screen.cursor_column(), 40);
    screen.show_text("x");
    EXPECT_EQ(screen.cell(23, 40).attribute, 14);
}

// Arguments off the screen or outside the colours are the caller's mistake: the run stops
// there rather than reporting a fault to the user.
TEST(ScreenBufferDeathTest, RefusedArgumentsBreakAPrecondition) {
    // In this style the test program is started afresh for each death check, instead of going on
    // from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Most cases step just outside one range: rows 1 to 25, columns 1 to 80, foregrounds 0 to 31,
    // backgrounds 0 to 15, characters 0 to 255.
    const std::pair<const char*, std::function<void(ScreenBuffer&)>> cases[] = {
        {"row 0", [](ScreenBuffer& s) { s.move_cursor(0, 1); }},
        {"row 26", [](ScreenBuffer& s) { s.move_cursor(26, 1); }},
        {"column 81", [](ScreenBuffer& s) { s.move_cursor(1, 81); }},
        {"foreground 32", [](ScreenBuffer& s) { s.set_colour(32); }},
        {"negative foreground", [](ScreenBuffer& s) { s.set_colour(-1, 0); }},
        {"background 16", [](ScreenBuffer& s) { s.set_colour(7, 16); }},
        {"character 256", [](ScreenBuffer& s) { s.write_cell(1, 1, 256, 7); }},
        {"cell off screen", [](ScreenBuffer& s) { s.write_cell(1, 0, 'A', 7); }},
    };
    for (const auto& [what, call] : cases) {
        ScreenBuffer screen;
        // These calls are valid and stand outside the death check, so only the refused call can
        // count as the expected end.
        screen.clear_screen();
        screen.move_cursor(5, 5);
        // The process must end with this text on its error output; a crash for some other reason
        // does not pass.
        EXPECT_DEATH(call(screen), "broken precondition") << what;
    }
}

}  // namespace
}  // namespace tlv
