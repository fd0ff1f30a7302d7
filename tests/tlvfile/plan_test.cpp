// The plan of one file from the given values and what the file holds: what it is to hold,
// what changes, what is refused, and whether it is written.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "config_file/config_record.hpp"
#include "config_file/record_openings.hpp"
#include "support/defaults.hpp"
#include "tlvfile/given_values.hpp"
#include "tlvfile/write_plan.hpp"

namespace tlv {
namespace {

// The default record holds tgi 5, tgg 9, nt 103 and the password PLOVER.
StoredRecord stored_default(long long file_length = 36) {
    // The last value is the length read, at most the 36 bytes of a record: a length of 60 gives 60
    // and 36, a length of 20 gives 20 and 20. The record itself is the full default in either
    // case.
    return {ConfigRecord(testing::default_record()), true, file_length, std::min(file_length, 36LL)};
}

// Arguments win over JSON entries, and both are compared with the stored record. Parameters go by
// number: 6 is tgi, 7 is tgg and 8 is nt.
TEST(WritePlan, EachFilePlannedFromTheGivenValuesAndWhatItHolds) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        const char* json;         // "" for none
        long long file_length;
        bool force;
        std::vector<int> changed;
        std::vector<std::string> refused;  // the refusals' lines
        // Can be true with nothing changed, as for the 20-byte file, and can be true together with
        // too_long: the plan then has something to write but the file's length stands against it.
        bool to_write;
        bool too_long;
    };
    // In the row of an argument over the JSON's, tgi goes from 5 to 3, not 7, and tgg from 9 to
    // 20, which gives the changes 6 and 7.
    const Case cases[] = {
        {"a value the file holds", {"tgi=5"}, "", 36, false, {}, {}, false, false},
        {"a change", {"tgi=7"}, "", 36, false, {6}, {}, true, false},
        {"a JSON entry the file holds, kept unchecked", {}, R"({"tgi": 5, "nt": 103})", 36, false, {}, {}, false, false},
        {"a JSON entry held by no file refused", {}, R"({"tgi": 99})", 36, false, {},
         {"standard input: tgi 99: Entry must be in the range  1 and 15"}, false, false},
        {"an argument over the JSON's", {"tgi=3"}, R"({"tgi": 7, "tgg": 20})", 36, false, {6, 7}, {}, true, false},
        {"a refused JSON entry under an argument still refused", {"tgi=3"}, R"({"tgi": 99})", 36, false, {6},
         {"standard input: tgi 99: Entry must be in the range  1 and 15"}, true, false},
        {"a short file made whole", {"tgi=5"}, "", 20, false, {}, {}, true, false},
        {"a longer file left as it is", {"tgi=7"}, "", 60, false, {6}, {}, true, true},
        {"a longer file forced", {"tgi=7"}, "", 60, true, {6}, {}, true, false},
        {"a longer file with nothing to change", {"tgi=5"}, "", 60, false, {}, {}, false, false},
    };
    for (const Case& c : cases) {
        std::istringstream document(c.json);
        // The JSON is named as "-" only when the row has some; an empty text passes no document
        // name.
        const GivenReading reading = read_given_values({c.arguments, *c.json ? "-" : ""}, {document});
        ASSERT_EQ(reading.usage_error, "") << c.what;
        // Rows with tgi 99 in the JSON pass here too. Their refusal comes from plan_set, because
        // an entry out of range is still accepted if the file already holds it.
        ASSERT_TRUE(reading.values.refusals.empty()) << c.what;
        const WritePlan plan = plan_set(reading.values, stored_default(c.file_length), c.force);
        EXPECT_EQ(plan.changed, c.changed) << c.what;
        std::vector<std::string> refused;
        for (const Refusal& refusal : plan.refusals) refused.push_back(refusal.line);
        EXPECT_EQ(refused, c.refused) << c.what;
        EXPECT_EQ(plan.to_write, c.to_write) << c.what;
        EXPECT_EQ(plan.too_long, c.too_long) << c.what;
        // Compares the planned record with the default afresh, so the list of changes cannot
        // disagree with the values to be written.
        EXPECT_EQ(changed_parameters(ConfigRecord(testing::default_record()), plan.after), c.changed) << c.what;
    }
    // What a file holds already is kept unchecked, though the screen would refuse it.
    StoredRecord odd = stored_default();
    // 100 lies outside the 1 to 15 that tgi allows, so only its being stored already lets the same
    // JSON entry through.
    odd.record.set_number(6, 100);
    std::istringstream document(R"({"tgi": 100, "password": "PLOVER"})");
    const WritePlan kept = plan_set(read_given_values({{}, "-"}, {document}).values, odd, false);
    EXPECT_TRUE(kept.refusals.empty());
    EXPECT_FALSE(kept.to_write);
}

TEST(WritePlan, ANewRecordChecksEveryJsonEntryAndAReplacedOneKeepsWhatItHolds) {
    std::istringstream document(R"({"tgi": 5, "tgg": 99})");
    const GivenReading reading = read_given_values({{"nt=200"}, "-"}, {document});
    // Nothing stored to keep: the entry the default record would hold is checked all the same.
    ASSERT_EQ(refusals_of_new(reading.values).size(), 1u);
    EXPECT_EQ(refusals_of_new(reading.values)[0].line, "standard input: tgg 99: Entry must be in the range  1 and 30");

    // A second stream is needed because the first has been read to its end.
    std::istringstream same(R"({"tgi": 5})");
    const GivenReading given = read_given_values({{"nt=200"}, "-"}, {same});
    const WritePlan planned = plan_new(given.values, ConfigRecord(testing::default_record()));
    EXPECT_EQ(planned.after.number(8), 200);
    // The planned record is compared with the stored one: nt goes from 103 to 200, while tgi 5 is
    // the same in both, so 8 is the only change.
    const WritePlan replacing = plan_replacing(planned, stored_default());
    EXPECT_EQ(replacing.changed, std::vector<int>{8});
    EXPECT_TRUE(replacing.to_write);
    const WritePlan longer = plan_replacing(planned, stored_default(100));
    EXPECT_TRUE(longer.too_long) << "new never replaces a longer file";
    // The false marks a record that was not read, so there is nothing to compare with and all
    // sixteen parameters count as changed.
    const WritePlan unknown = plan_replacing(planned, {ConfigRecord(), false, 36, 0});
    EXPECT_EQ(unknown.changed.size(), 16u) << "a record that could not be read changes whole";
    EXPECT_TRUE(unknown.to_write);
}

}  // namespace
}  // namespace tlv
