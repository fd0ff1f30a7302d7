// The screen map: header, boxes, the two list columns and the help area.
#include <gtest/gtest.h>

#include "screen/layout.hpp"
#include "support/defaults.hpp"
#include "support/memory_session.hpp"
#include "support/screen_readers.hpp"

namespace tlv {
namespace {

using testing::MemorySession;

// Expected colours are written out here and not taken from the layout code, so a colour changed
// there makes these tests fail.
constexpr int light_grey = 7;
constexpr int yellow = 14;
constexpr int magenta = 5;
constexpr int green = 2;
constexpr int blue = 1;

// The title has 56 characters and the version 4. Together they fill the 60 columns from 10 to 69
// that the header test reads on row 25, so a text of another length would move its expected
// columns.
void set_titles(ProgramState& state) {
    state.version_text = "1.03";
    state.title_text = " ----TELVANO MPT1327 TRUNKED MOBILE/PORTABLE----    Ver ";
}

TEST(Header, DateTitleAndColours) {
    struct Case {
        LocalTime today;
        const char* date;
    };
    // The two dates cover a day that needs a leading zero and years on both sides of 2000, each
    // shown by its last two digits.
    for (const Case& c : {Case{{2025, 3, 7, 9, 0, 0, 0}, "07 Mar 25"}, Case{{1999, 12, 31, 9, 0, 0, 0}, "31 Dec 99"}}) {
        MemorySession s(c.today);
        set_titles(s.state);
        draw_header(s.console, s.state.title_text, s.state.version_text, s.console.today());
        EXPECT_EQ(s.text(1, 1, 7), "Date : ");
        EXPECT_EQ(s.text(1, 8, 9), c.date);
        // Row 1 is fully divided: the label in columns 1 to 7, the date in 8 to 16, the heading in
        // 17 to 67, a blank at 68 and the clock's place in 69 to 80.
        EXPECT_EQ(s.text(1, 17, 51), heading_text);
        EXPECT_EQ(s.text(1, 68, 1), " ");
        EXPECT_EQ(s.text(1, 69, 12), std::string(12, ' ')) << "the clock is not drawn here";
        EXPECT_EQ(s.attribute(1, 1), yellow);
        EXPECT_EQ(s.attribute(1, 8), light_grey);
        EXPECT_EQ(s.attribute(1, 16), light_grey);
        EXPECT_EQ(s.attribute(1, 17), yellow);
        EXPECT_EQ(s.attribute(1, 67), yellow);
        EXPECT_EQ(s.text(25, 1, 9), std::string(9, ' '));
        EXPECT_EQ(s.text(25, 10, 60), s.state.title_text + "1.03");
        EXPECT_EQ(s.text(25, 70, 11), std::string(11, ' '));
        EXPECT_EQ(s.attribute(25, 10), magenta);
        EXPECT_EQ(s.attribute(25, 69), magenta);
        EXPECT_EQ(s.text(2, 1, 80), std::string(80, ' ')) << "the screen did not scroll";
        // The header must leave light grey as the current colour, since text shown next without a
        // colour of its own takes it.
        EXPECT_EQ(current_attribute(s.console.screen()), light_grey);
    }
}

// The brand's initials are written again over their own letters, in the heading's colour: the
// heading reads as it did, whatever stood there before.
TEST(Header, BrandInitialsOverTheirOwnLetters) {
    MemorySession s;
    set_titles(s.state);
    draw_header(s.console, s.state.title_text, s.state.version_text, s.console.today());
    s.console.move_cursor(1, 17);
    // Covers the heading with marks, then writes back all but columns 25 to 27, the places of
    // characters 8 to 10 counted from 0. Only the call under test can replace the marks left
    // there.
    s.console.show_text(std::string(51, '#'));
    s.console.move_cursor(1, 17);
    s.console.show_text(heading_text.substr(0, 8));
    s.console.move_cursor(1, 28);
    s.console.show_text(heading_text.substr(11));
    // The current colour is set to something other than the heading's, so yellow initials show
    // that the function chooses its own colour.
    s.console.set_colour(light_grey);
    rewrite_brand_initials(s.console);
    EXPECT_EQ(s.text(1, 17, 51), heading_text);
    for (int column = 25; column <= 27; ++column) EXPECT_EQ(s.attribute(1, column), yellow) << column;
}

TEST(Boxes, CornersEdgesAndBlankInsides) {
    MemorySession s;
    s.console.move_cursor(10, 10);
    // Lies inside the upper box, on row 10, so the check of blank insides shows that old text is
    // overwritten and not just framed.
    s.console.show_text("old text");
    draw_boxes(s.console);
    // A corner, 77 edge cells and a corner make 79 columns; column 80 stays outside the boxes, as
    // the last check confirms.
    const std::string top = "\xDA" + std::string(77, '\xC4') + "\xBF";
    const std::string side = "\xB3" + std::string(77, ' ') + "\xB3";
    const std::string bottom = "\xC0" + std::string(77, '\xC4') + "\xD9";
    EXPECT_EQ(s.text(2, 1, 79), top);
    for (int row = 3; row <= 15; ++row) EXPECT_EQ(s.text(row, 1, 79), side) << row;
    EXPECT_EQ(s.text(16, 1, 79), bottom);
    EXPECT_EQ(s.text(17, 1, 79), top);
    for (int row = 18; row <= 21; ++row) EXPECT_EQ(s.text(row, 1, 79), side) << row;
    EXPECT_EQ(s.text(22, 1, 79), bottom);
    EXPECT_EQ(s.attribute(2, 1), blue);
    // A blank cell inside the box: the inside is written in the frame's colour too, not left as it
    // was.
    EXPECT_EQ(s.attribute(10, 40), blue);
    EXPECT_EQ(s.attribute(22, 79), blue);
    EXPECT_EQ(s.text(2, 80, 1), " ");
}

TEST(ParameterList, BothColumnsWithSixteenListed) {
    MemorySession s;
    s.state.listed_count = 16;
    s.state.value_text = testing::default_value_texts();
    show_labels(s.console, s.state.listed_count);
    show_values(s.console, s.state.listed_count, s.state.value_text);
    // Each column lists eight entries on rows 4 to 11. The label is padded to 25 characters, which
    // puts the bracket at 35 on the left (10 + 25) and at 70 on the right (45 + 25).
    EXPECT_EQ(s.text(4, 10, 33), "SYSTEM password          [PLOVER]");
    EXPECT_EQ(s.text(11, 10, 31), "NT                       [ 103]");
    EXPECT_EQ(s.text(4, 45, 30), "TA                       [ 60]");
    EXPECT_EQ(s.text(11, 45, 31), "Info in RQR (hex)        [0000]");
    EXPECT_EQ(s.text(8, 10, 28), "Com Port (COM1,2,3,4)    [1]");
    EXPECT_EQ(s.text(4, 35, 1), "[");
    EXPECT_EQ(s.text(4, 42, 1), "]");
    EXPECT_EQ(s.text(11, 70, 1), "[");
    EXPECT_EQ(s.text(11, 75, 1), "]");
    EXPECT_EQ(s.attribute(4, 10), green);
    EXPECT_EQ(s.attribute(4, 35), green);
    // The brackets are drawn in the label's green and only the value between them is grey.
    EXPECT_EQ(s.attribute(4, 36), light_grey);
    EXPECT_EQ(s.attribute(4, 42), green);
}

TEST(ParameterList, FiveListedShowsRowsFourToEightOfTheLeftColumn) {
    MemorySession s;
    s.state.listed_count = 5;
    s.state.value_text = testing::default_value_texts();
    show_labels(s.console, s.state.listed_count);
    show_values(s.console, s.state.listed_count, s.state.value_text);
    for (int row = 4; row <= 8; ++row) EXPECT_NE(s.text(row, 10, 10), std::string(10, ' ')) << row;
    for (int row = 9; row <= 11; ++row) EXPECT_EQ(s.text(row, 1, 80), std::string(80, ' ')) << row;
    // Starts at column 43 because the widest left field here, the password, closes its bracket at
    // 42; everything from there to column 80 belongs to the right column and must stay blank.
    for (int row = 4; row <= 8; ++row) EXPECT_EQ(s.text(row, 43, 38), std::string(38, ' ')) << row;
}

TEST(SaveHelp, FourLinesFromColumnFiveInTheGivenColour) {
    MemorySession s;
    show_save_help(s.console, yellow, save_help_lines);
    for (int j = 0; j < 4; ++j) {
        // Compares 70 columns, 5 to 74, so each help line must have exactly 70 characters,
        // trailing blanks included. Rows 18 to 21 are the inside of the lower box, and a longer
        // list would run into its bottom edge on row 22.
        EXPECT_EQ(s.text(18 + j, 5, 70), save_help_lines[j]);
        EXPECT_EQ(s.attribute(18 + j, 5), yellow);
    }
    // No box is drawn in this test, so these columns are blank only if the help text keeps out of
    // them.
    EXPECT_EQ(s.text(18, 1, 4), "    ");
}

}  // namespace
}  // namespace tlv
