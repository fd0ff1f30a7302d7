// The catalogue: its rows as the table of parameters and the manual give them, and its
// invariants (defaults fit their width and bounds, help lines their lengths).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>

#include "base/fault.hpp"
#include "base/text.hpp"
#include "model/catalogue.hpp"

namespace tlv {
namespace {

// The text is measured with its leading blanks, so " 60" fills a width of 3. Only numeric rows go
// on to the bounds checks; each check names the parameter number when it fails.
TEST(Catalogue, DefaultsHaveTheirWidthAndLieWithinTheirBounds) {
    for (int p = 1; p <= parameter_count; ++p) {
        const Parameter& row = parameter(p);
        EXPECT_EQ(row.default_text.size(), static_cast<std::size_t>(row.width)) << p;
        EXPECT_GE(row.width, 1) << p;
        EXPECT_LE(row.width, 6) << p;
        // The password row carries 0 and 0 as its bounds, which limit nothing, and its letters are
        // no number to compare.
        if (row.kind == Kind::text) continue;
        const std::string text(row.default_text);
        // A hexadecimal default is stored as bare digits, so the prefix is put in front to have
        // them read in base 16: "0000" is passed as "&h0000". A decimal text goes in as it stands,
        // leading blank included.
        const auto value = text_number(row.kind == Kind::hexadecimal ? "&h" + text : text);
        EXPECT_GE(value, row.kind == Kind::hexadecimal ? 0 : row.minimum) << p;
        EXPECT_LE(value, row.maximum) << p;
    }
}

TEST(Catalogue, HelpLinesAreSeventyCharactersButOne) {
    for (int p = 1; p <= parameter_count; ++p) {
        for (int j = 0; j < 4; ++j) {
            // Only the fourth line of parameter 4 is shorter; j counts from 0 here and from 1 in
            // the failure text.
            const std::size_t expected = (p == 4 && j == 3) ? 64 : 70;
            EXPECT_EQ(parameter(p).help_lines[j].size(), expected) << p << " line " << j + 1;
        }
    }
    for (const auto& line : save_help_lines) EXPECT_EQ(line.size(), 70u);
    // A help line with nothing to say is still 70 blanks, not an empty text.
    EXPECT_EQ(parameter(6).help_lines[0], std::string(70, ' '));
}

TEST(Catalogue, LabelsKeepTheirBlanks) {
    // The trailing blanks bring this label to 15 characters, the length of "SYSTEM password"; the
    // double blank in "NV  Time Share" likewise gives it the 14 of "NX1 Time Share".
    EXPECT_EQ(parameter(2).label, "Language       ");
    EXPECT_EQ(parameter(11).label, "NV  Time Share");
    EXPECT_EQ(parameter(5).label.size(), 21u);
    // Parameter 5 has the longest label, so a new label of 22 characters fails here even if every
    // other label is unchanged.
    std::size_t longest = 0;
    for (int p = 1; p <= parameter_count; ++p) longest = std::max(longest, parameter(p).label.size());
    EXPECT_EQ(longest, 21u);
}

// The table of parameters, written out: label, width, kind, bounds, default text, record
// field, and the short name the manual gives.
TEST(Catalogue, EveryRowIsTheTableOfParameters) {
    // The array takes its size from parameter_count: a row too many does not compile, and a row
    // left out is zero-filled, so its width of 0 matches no parameter.
    const struct {
        std::string_view label;
        int width;
        Kind kind;
        int minimum, maximum;
        std::string_view default_text, field, short_name;
    } rows[parameter_count] = {
        {"SYSTEM password", 6, Kind::text, 0, 0, "PLOVER", "password", "password"},
        {"Language       ", 1, Kind::decimal, 0, 7, "0", "lang", "language"},
        {"Control Channel SYNC", 1, Kind::decimal, 0, 1, "0", "sync", "sync"},
        {"Emergency Call Timer", 3, Kind::decimal, 0, 255, " 60", "emerg_call_timer", "emergency_timer"},
        {"Com Port (COM1,2,3,4)", 1, Kind::decimal, 1, 4, "1", "com_port", "com_port"},
        {"TGI", 2, Kind::decimal, 1, 15, " 5", "tgi", "tgi"},
        {"TGG", 2, Kind::decimal, 1, 30, " 9", "tgg", "tgg"},
        {"NT", 4, Kind::decimal, 103, 1236, " 103", "nt", "nt"},
        {"TA", 3, Kind::decimal, 1, 120, " 60", "ta", "ta"},
        {"NV", 2, Kind::decimal, 1, 15, " 1", "nv", "nv"},
        {"NV  Time Share", 2, Kind::decimal, 1, 15, " 1", "nvt", "nv_time_share"},
        {"NX1 Time Share", 3, Kind::decimal, 0, 255, " 50", "nx1t", "nx1_time_share"},
        {"NX2 Time Share", 3, Kind::decimal, 0, 255, " 50", "nx2t", "nx2_time_share"},
        {"NC1 Time Share", 3, Kind::decimal, 0, 255, " 60", "nc1t", "nc1_time_share"},
        {"NC2 Time Share", 3, Kind::decimal, 0, 255, " 60", "nc2t", "nc2_time_share"},
        {"Info in RQR (hex)", 4, Kind::hexadecimal, 0, 32767, "0000", "info", "info_rqr"},
    };
    for (int p = 1; p <= parameter_count; ++p) {
        const auto& expected = rows[p - 1];
        const Parameter& row = parameter(p);
        EXPECT_EQ(row.label, expected.label) << p;
        EXPECT_EQ(row.width, expected.width) << p;
        EXPECT_EQ(row.kind, expected.kind) << p;
        EXPECT_EQ(row.minimum, expected.minimum) << p;
        EXPECT_EQ(row.maximum, expected.maximum) << p;
        EXPECT_EQ(row.default_text, expected.default_text) << p;
        EXPECT_EQ(row.field, expected.field) << p;
        EXPECT_EQ(row.short_name, expected.short_name) << p;
        // The lookup must lead back to the same number, so two rows sharing a short name would
        // fail for one of them.
        EXPECT_EQ(parameter_by_short_name(expected.short_name), p) << p;
    }
    // 0 stands for no match, which is free because parameter numbers start at 1.
    EXPECT_EQ(parameter_by_short_name("TGI"), 0) << "short names are exact";
    EXPECT_EQ(month_name(1), "Jan");
    EXPECT_EQ(month_name(12), "Dec");
}

#if defined(TLVFILE_MANUAL)
// The manual's table of names: number, short name and label (its blanks run together), as
// the catalogue has them.
TEST(Catalogue, TheManualNamesEachParameterAsTheCatalogueDoes) {
    std::ifstream manual(TLVFILE_MANUAL);
    ASSERT_TRUE(manual) << TLVFILE_MANUAL;
    std::string line;
    // Both loops stop just after the line they look for, leaving the first table row to be read
    // next. If either line is absent, the manual is read to its end and the first row's assertion
    // fails.
    while (std::getline(manual, line) && line != ".SH NAMES") {}
    while (std::getline(manual, line) && line != "l l l.") {}
    for (int p = 1; p <= parameter_count; ++p) {
        ASSERT_TRUE(std::getline(manual, line)) << p;
        std::string label(parameter(p).label);
        label.erase(label.find_last_not_of(' ') + 1);
        // Each pass drops one blank of a pair, so a longer run also shrinks to a single blank.
        for (auto twice = label.find("  "); twice != std::string::npos; twice = label.find("  ")) label.erase(twice, 1);
        EXPECT_EQ(line, std::to_string(p) + "\t" + std::string(parameter(p).short_name) + "\t" + label);
    }
    // The table must end right after the last parameter, so an extra row in the manual fails too.
    ASSERT_TRUE(std::getline(manual, line));
    EXPECT_EQ(line, ".TE") << "sixteen rows";
}
#endif

// A number outside the tables is the caller's mistake, not the user's: the run stops there.
TEST(CatalogueDeathTest, NumbersOutsideTheTablesBreakAPrecondition) {
    // This style runs the test binary afresh for each death check instead of going on in a bare
    // fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The numbers tried lie just outside each end of the table. Each call dies in a child process,
    // so the loop continues, and the message is matched against the child's error output.
    for (int p : {0, 17}) EXPECT_DEATH(parameter(p), "broken precondition: a parameter number is 1 to 16") << p;
    for (int m : {0, 13}) EXPECT_DEATH(month_name(m), "broken precondition: a month is 1 to 12") << m;
}

}  // namespace
}  // namespace tlv
