// Where the screen stands in a window of any size, and the notice a window too small gets:
// the one rule both backends draw by.
#include <gtest/gtest.h>

#include "console/screen_placement.hpp"

namespace tlv {
namespace {

// Sizes are written rows first. The screen takes 25 rows and 80 columns, and each dimension is
// placed by itself: the offset is half the spare cells rounded down, or 0 where none are spare. 40
// rows leave 15, so 7 go above and 8 below. A short dimension is the only one that grows: 40 x 70
// becomes 40 x 80.
TEST(ScreenPlacement, TheScreenStandsCentredTheOddCellBelowAndRight) {
    struct Case {
        WindowSize window;
        bool holds;
        ScreenOffset offset;
        WindowSize grown;
    };
    const Case cases[] = {
        {{25, 80}, true, {0, 0}, {25, 80}},
        {{40, 120}, true, {7, 20}, {40, 120}},  // the box's corner at row 9, column 21
        {{31, 100}, true, {3, 10}, {31, 100}},
        {{26, 81}, true, {0, 0}, {26, 81}},
        {{24, 80}, false, {0, 0}, {25, 80}},
        {{20, 100}, false, {0, 10}, {25, 100}},
        {{40, 70}, false, {7, 0}, {40, 80}},
    };
    for (const Case& c : cases) {
        const std::string window = std::to_string(c.window.columns) + " x " + std::to_string(c.window.rows);
        EXPECT_EQ(holds_the_screen(c.window), c.holds) << window;
        EXPECT_EQ(screen_offset(c.window), c.offset) << window;
        EXPECT_EQ(grown_to_hold_the_screen(c.window), c.grown) << window;
    }
}

TEST(ScreenPlacement, TheNoticeSaysWhatIsNeededWhatThereIsAndTheWaysOn) {
    // Each line is centred by itself, counting from 1: the first has 37 characters, so (80 - 37) /
    // 2 = 21 blanks come before it and it starts at column 22. With the empty row 12 the block is
    // six rows high, which leaves 9 of the 24 above it.
    const std::vector<PlacedLine> expected = {
        {10, 22, "tlvconfig needs a terminal of 80 x 25"},
        {11, 31, "this one is 80 x 24"},
        {13, 26, "enlarge the window to 80 x 25,"},
        {14, 21, "or press Ctrl+C to leave without saving"},
        {15, 27, "(a new file is then removed)"},
    };
    EXPECT_EQ(size_notice({24, 80}), expected);
}

TEST(ScreenPlacement, TheNoticeFitsEveryWindow) {
    const WindowSize windows[] = {{10, 40}, {8, 30}, {24, 12}, {3, 80}, {1, 1}};
    for (const WindowSize window : windows) {
        const std::string name = std::to_string(window.columns) + " x " + std::to_string(window.rows);
        std::string words;
        int last_row = 0;
        for (const PlacedLine& line : size_notice(window)) {
            EXPECT_GE(line.row, 1) << name;
            EXPECT_LE(line.row, window.rows) << name;
            // Rows must strictly grow, so no line can overwrite the one before it.
            EXPECT_GT(line.row, last_row) << name;
            EXPECT_GE(line.column, 1) << name;
            EXPECT_LE(line.column - 1 + static_cast<int>(line.text.size()), window.columns) << name << ": " << line.text;
            last_row = line.row;
            // The blank joins the lines again, so a phrase broken over two rows is still found
            // below.
            words += line.text + " ";
        }
        // Every word of the notice is there, broken at blanks, where the window has the rows.
        if (window.rows >= 10 && window.columns >= 12) {
            EXPECT_NE(words.find("this one is " + std::to_string(window.columns) + " x"), std::string::npos) << name;
            EXPECT_NE(words.find("press Ctrl+C to leave without saving"), std::string::npos) << name << ": " << words;
        }
    }
}

}  // namespace
}  // namespace tlv
