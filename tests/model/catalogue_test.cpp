// The catalogue's invariants: defaults fit their width and bounds, help lines their lengths.
#include <gtest/gtest.h>

#include "base/fault.hpp"
#include "base/text.hpp"
#include "model/catalogue.hpp"

namespace tlv {
namespace {

// The width is checked for every row, the bounds only for rows that hold a number. The range 1 to
// 6 reaches from a one-character field to the six characters of the password.
TEST(Catalogue, DefaultsHaveTheirWidthAndLieWithinTheirBounds) {
    for (int p = 1; p <= parameter_count; ++p) {
        const Parameter& row = parameter(p);
        EXPECT_EQ(row.default_text.size(), static_cast<std::size_t>(row.width)) << p;
        EXPECT_GE(row.width, 1) << p;
        EXPECT_LE(row.width, 6) << p;
        // A text default such as PLOVER has no number to compare, so the row ends here, after its
        // width checks.
        if (row.kind == Kind::text) continue;
        const std::string text(row.default_text);
        // The table keeps hexadecimal defaults as bare digits; the "&h" in front marks them as
        // hexadecimal for text_number.
        const auto value = text_number(row.kind == Kind::hexadecimal ? "&h" + text : text);
        // A hexadecimal row is held to 0 from below, not to its own minimum; the upper bound comes
        // from the row for both kinds.
        EXPECT_GE(value, row.kind == Kind::hexadecimal ? 0 : row.minimum) << p;
        EXPECT_LE(value, row.maximum) << p;
    }
}

TEST(Catalogue, HelpLinesAreSeventyCharactersButOne) {
    for (int p = 1; p <= parameter_count; ++p) {
        for (int j = 0; j < 4; ++j) {
            const std::size_t expected = (p == 4 && j == 3) ? 64 : 70;
            EXPECT_EQ(parameter(p).help_lines[j].size(), expected) << p << " line " << j + 1;
        }
    }
    for (const auto& line : save_help_lines) EXPECT_EQ(line.size(), 70u);
    EXPECT_EQ(parameter(6).help_lines[0], std::string(70, ' '));
}

TEST(Catalogue, LabelsKeepTheirBlanks) {
    EXPECT_EQ(parameter(2).label, "Language       ");
    EXPECT_EQ(parameter(11).label, "NV  Time Share");
    EXPECT_EQ(parameter(5).label.size(), 21u);
    std::size_t longest = 0;
    for (int p = 1; p <= parameter_count; ++p) longest = std::max(longest, parameter(p).label.size());
    EXPECT_EQ(longest, 21u);
}

TEST(Catalogue, RowsThatOtherRoomsRelyOn) {
    EXPECT_EQ(parameter(1).default_text, "PLOVER");
    EXPECT_EQ(parameter(1).kind, Kind::text);
    // The leading blank counts: the default must be as long as the field is wide, here four
    // characters, which the maximum 1236 needs.
    EXPECT_EQ(parameter(8).default_text, " 103");
    EXPECT_EQ(parameter(8).minimum, 103);
    EXPECT_EQ(parameter(8).maximum, 1236);
    EXPECT_EQ(parameter(16).kind, Kind::hexadecimal);
    EXPECT_EQ(parameter(16).maximum, 0x7FFF);
    EXPECT_EQ(month_name(1), "Jan");
    EXPECT_EQ(month_name(12), "Dec");
}

// A number outside the tables is the caller's mistake, not the user's: the run stops there.
TEST(CatalogueDeathTest, NumbersOutsideTheTablesBreakAPrecondition) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // 0 and 17 are the nearest numbers on either side of 1 to 16, so a bound that is off by one
    // shows here.
    for (int p : {0, 17}) EXPECT_DEATH(parameter(p), "broken precondition: a parameter number is 1 to 16") << p;
    for (int m : {0, 13}) EXPECT_DEATH(month_name(m), "broken precondition: a month is 1 to 12") << m;
}

}  // namespace
}  // namespace tlv
