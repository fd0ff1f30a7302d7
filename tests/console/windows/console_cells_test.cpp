// Cells as the console's CHAR_INFO, blinking drawn by alternation, and the changed rectangle.
#include <gtest/gtest.h>

#include "console/windows/console_cells.hpp"

namespace tlv {
namespace {

TEST(ConsoleCells, GlyphAndAttributeOfACell) {
    struct Case {
        Cell cell;
        bool blink_shown;
        wchar_t glyph;
        WORD attributes;
    };
    const Case cases[] = {
        {{'A', 0x07}, true, L'A', 0x07},
        {{0xC4, 0x0F}, true, L'\u2500', 0x0F},        // line drawing, white
        {{0xDA, 0x0E}, false, L'\u250C', 0x0E},       // not blinking: the phase does not matter
        {{0x84, 0x70}, true, L'\u00E4', 0x70},        // black on light grey
        {{0x00, 0x07}, true, L' ', 0x07},             // code 0 shows blank
        {{0x01, 0x07}, true, L'\u263A', 0x07},        // a control code shows its VGA glyph
        {{'E', 0x8F | 0x40}, true, L'E', 0x4F},       // blinking white on red, shown
        {{'E', 0x8F | 0x40}, false, L' ', 0x4F},      // and in the hidden phase: the red stays
    };
    for (const Case& c : cases) {
        const CHAR_INFO out = char_info_of(c.cell, c.blink_shown);
        EXPECT_EQ(out.Char.UnicodeChar, c.glyph) << int(c.cell.character) << " " << c.blink_shown;
        EXPECT_EQ(out.Attributes, c.attributes) << int(c.cell.character) << " " << c.blink_shown;
    }
}

// The console's attribute bits are the PC's: blue 1, green 2, red 4, bright 8, background
// the same bits shifted four.
TEST(ConsoleCells, AttributeBitsAreTheConsolesColours) {
    EXPECT_EQ(char_info_of({'x', 0x01}, true).Attributes, FOREGROUND_BLUE);
    EXPECT_EQ(char_info_of({'x', 0x04}, true).Attributes, FOREGROUND_RED);
    EXPECT_EQ(char_info_of({'x', 0x0E}, true).Attributes, FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_INTENSITY);
    EXPECT_EQ(char_info_of({'x', 0x30}, true).Attributes, BACKGROUND_GREEN | BACKGROUND_BLUE);
}

TEST(ConsoleCells, ChangedRectangleBoundsEveryChange) {
    ScreenBuffer screen;
    const ConsoleCells before = console_cells_of(screen, true);
    EXPECT_FALSE(changed_rectangle(before, before));

    screen.write_cell(3, 10, 'x', 0x07);
    screen.write_cell(7, 4, 'y', 0x07);
    screen.write_cell(5, 60, 'z', 0x07);
    const auto one = changed_rectangle(before, console_cells_of(screen, true));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->Top, 2);
    EXPECT_EQ(one->Bottom, 6);
    EXPECT_EQ(one->Left, 3);
    EXPECT_EQ(one->Right, 59);

    // A colour change alone is a change.
    ScreenBuffer recoloured;
    recoloured.write_cell(25, 80, ' ', 0x17);
    const auto corner = changed_rectangle(before, console_cells_of(recoloured, true));
    ASSERT_TRUE(corner);
    EXPECT_EQ(corner->Top, 24);
    EXPECT_EQ(corner->Left, 79);
    EXPECT_EQ(corner->Bottom, 24);
    EXPECT_EQ(corner->Right, 79);
}

TEST(ConsoleCells, BlinkingChangesOnlyTheBlinkingCells) {
    ScreenBuffer screen;
    EXPECT_FALSE(any_blinking(screen));
    screen.move_cursor(24, 20);
    screen.set_colour(15 + 16, 4);
    screen.show_text("FAULT");
    EXPECT_TRUE(any_blinking(screen));
    const auto phase = changed_rectangle(console_cells_of(screen, true), console_cells_of(screen, false));
    ASSERT_TRUE(phase);
    EXPECT_EQ(phase->Top, 23);
    EXPECT_EQ(phase->Bottom, 23);
    EXPECT_EQ(phase->Left, 19);
    EXPECT_EQ(phase->Right, 23);
}

}  // namespace
}  // namespace tlv
