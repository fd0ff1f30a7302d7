// `set` over many files and the results of `set` and `new` for machines: every file judged
// before any is written, a refusal anywhere writing nothing, one JSON line a file, status 3.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/defaults.hpp"
#include "support/full_device.hpp"
#include "support/program_run.hpp"
#include "support/record_offsets.hpp"
#include "support/temp_dir.hpp"
#include "support/tlvfile_run.hpp"

namespace tlv {
namespace {

using testing::ProgramRun;
using testing::record_with;
using testing::TempDir;
using testing::tlvfile;
// The tests use the plain kind of JSON, which compares objects without regard to the order of
// their keys. The order of the lines still counts.
const auto json_lines = testing::json_lines<nlohmann::json>;

// Sites 1 to 3 with TGI 5, 16 (out of bounds) and 12.
void three_sites(const TempDir& dir) { testing::tgi_sites(dir, {5, 16, 12}); }

// The runs build on one another: each finds the values the one before left, so moving or removing
// one changes the old values expected further down.
TEST(TlvfileSetMany, FilesAndFoldersInTheOrderGivenEachChangeNamedByItsFile) {
    TempDir dir;
    three_sites(dir);
    // A folder stands for the config.tlv in it. The argument with = is taken as a value although
    // an option follows it, and the output keeps the order of the command line, not of the names.
    const ProgramRun run = tlvfile(dir, {"set", "site3", "site1/config.tlv", "tgi=9", "--diff"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "site3/config.tlv: tgi: 12 -> 9\nsite1/config.tlv: tgi: 5 -> 9\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(dir.read("site1/config.tlv"), record_with({{"tgi", 9}}));
    EXPECT_EQ(dir.read("site2/config.tlv"), record_with({{"tgi", 16}})) << "not named";
    EXPECT_EQ(dir.read("site3/config.tlv"), record_with({{"tgi", 9}}));

    // -f and arguments in the order given; a file named twice is written once.
    const ProgramRun mixed = tlvfile(dir, {"set", "site2", "-f", "site1", "tgi=3", "./site1/config.tlv", "--diff"});
    EXPECT_EQ(mixed.status, 0) << mixed.err;
    // site1 is named both as a folder and by the path of its file, yet gives one line, under the
    // name that came first. Its old value is the 9 of the first run. The 16 of site2, itself out
    // of bounds, does not hinder its replacement.
    EXPECT_EQ(mixed.out, "site2/config.tlv: tgi: 16 -> 3\nsite1/config.tlv: tgi: 9 -> 3\n");

    // -f repeated, and a file whose name holds = given with -f; one file: no prefix.
    dir.write("a=b.tlv", record_with({{"tgi", 5}}));
    const ProgramRun one = tlvfile(dir, {"set", "-f", "a=b.tlv", "tgi=7", "-n"});
    EXPECT_EQ(one.status, 0) << one.err;
    // The dry run prints its changes without being asked for --diff.
    EXPECT_EQ(one.out, "tgi: 5 -> 7\n");
    EXPECT_EQ(dir.read("a=b.tlv"), record_with({{"tgi", 5}})) << "a dry run";
    const ProgramRun two = tlvfile(dir, {"set", "-f", "a=b.tlv", "-f", "site1", "tgi=7", "-q"});
    EXPECT_EQ(two.status, 0) << two.err;
    EXPECT_EQ(dir.read("a=b.tlv"), record_with({{"tgi", 7}}));
    EXPECT_EQ(dir.read("site1/config.tlv"), record_with({{"tgi", 7}}));
    // site2 was not named in the last two runs, so it still holds the 3 from the mixed run.
    EXPECT_EQ(dir.read("site2/config.tlv"), record_with({{"tgi", 3}}));
}

TEST(TlvfileSetMany, ATreeIsEveryFileInIt) {
    TempDir dir;
    three_sites(dir);
    // No folder is named, so the tree walked is the one the program runs in.
    const ProgramRun run = tlvfile(dir, {"set", "-r", "nt=200", "-q"});
    EXPECT_EQ(run.status, 0) << run.err;
    for (const int tgi : {5, 16, 12}) {
        // Finds the site by the TGI it was made with: 5 is site1, 16 is site2 and 12 is site3.
        const std::string site = "site" + std::to_string(tgi == 5 ? 1 : tgi == 16 ? 2 : 3);
        // The 16 in site2 stays: set judges the values it is given, not those the file already
        // holds.
        EXPECT_EQ(dir.read(site + "/config.tlv"), record_with({{"tgi", tgi}, {"nt", 200}})) << site;
    }
}

// With JSON a value is judged against each file (one it holds already is kept unchecked), so
// a value may be refused for one file only: then no file is written.
TEST(TlvfileSetMany, AValueRefusedForOneFileWritesNoFile) {
    TempDir dir;
    three_sites(dir);
    testing::RunOptions options;
    options.standard_input = R"({"tgi": 16, "nt": 200})";
    // The lone - after --json makes the program read the values from standard input.
    const ProgramRun run = tlvfile(dir, {"set", "site1", "site2", "site3", "--json", "-"}, options);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "tlvfile: site1/config.tlv: standard input: tgi 16: Entry must be in the range  1 and 15\n"
              "tlvfile: site3/config.tlv: standard input: tgi 16: Entry must be in the range  1 and 15\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(dir.read("site1/config.tlv"), record_with({{"tgi", 5}}));
    // site2 is the telling one. It already holds TGI 16, so nothing is refused for it and NT 200
    // would be a proper change; had files been written as they were judged, it would show here.
    EXPECT_EQ(dir.read("site2/config.tlv"), record_with({{"tgi", 16}})) << "its own values were taken";
    EXPECT_EQ(dir.read("site3/config.tlv"), record_with({{"tgi", 12}}));
}

TEST(TlvfileSetMany, AFileThatCannotBeReadIsTroubleAndTheOthersAreWritten) {
    TempDir dir;
    three_sites(dir);
    std::filesystem::create_directory(dir / "empty");
    // The unreadable file stands in the middle, so site3 shows that the run goes on after it. A
    // refused value stops the writing of the whole run; a missing file costs only itself.
    const ProgramRun run = tlvfile(dir, {"set", "site1", "empty", "site3", "tgi=9", "-q"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "tlvfile: empty/config.tlv: fault 53 (file not found); nothing was written\n");
    EXPECT_EQ(dir.read("site1/config.tlv"), record_with({{"tgi", 9}}));
    EXPECT_EQ(dir.read("site3/config.tlv"), record_with({{"tgi", 9}}));
}

TEST(TlvfileSetMany, EachStatusWithExitCode) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
    };
    // With --exit-code, 3 means that something was changed or, in a dry run, would be, and 0 that
    // nothing was. A refusal still gives 1 and trouble 2. The last case shows that without the
    // option a change gives 0.
    const Case cases[] = {
        {{"set", "site1", "site3", "tgi=9", "--exit-code"}, 3},
        {{"set", "site1", "site3", "tgi=5", "--exit-code"}, 3},   // site3 changes
        {{"set", "site1", "tgi=5", "--exit-code"}, 0},            // unchanged
        {{"set", "site1", "tgi=9", "-n", "--exit-code"}, 3},      // would be written
        {{"set", "site1", "tgi=16", "--exit-code"}, 1},
        {{"set", "site1", "missing", "tgi=9", "--exit-code"}, 2},  // site1 written, but trouble wins
        {{"new", "-f", "new.tlv", "--exit-code"}, 3},
        {{"new", "-f", "new.tlv", "-n", "--exit-code"}, 3},
        {{"set", "site1", "tgi=9"}, 0},
    };
    for (const Case& c : cases) {
        // Each case gets fresh sites, because many of them write: after the first, setting TGI 9
        // again would change nothing and give 0 instead of 3.
        TempDir dir;
        three_sites(dir);
        const ProgramRun run = tlvfile(dir, c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments[3] << " " << c.arguments.back() << ": " << run.err;
    }
}

TEST(TlvfileSetMany, OneJsonLineAFile) {
    TempDir dir;
    three_sites(dir);
    std::filesystem::create_directory(dir / "empty");
    // One run covers three outcomes: site1 changes in both values, site3 holds TGI 12 already and
    // changes in its password alone, and the third has no file to read.
    const ProgramRun run = tlvfile(dir, {"set", "site1", "site3", "empty", "tgi=12", "password=radio1", "--json-lines"});
    EXPECT_EQ(run.status, 2);
    const std::vector<nlohmann::json> lines = json_lines(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    // Whole objects are compared, so a key too many fails as well as one missing. Both passwords
    // are masked, yet the entry still tells that the password changed.
    EXPECT_EQ(lines[0], nlohmann::json::parse(R"({"file": "site1/config.tlv", "written": true, "dry_run": false,
        "changes": [{"name": "password", "old": "******", "new": "******"}, {"name": "tgi", "old": 5, "new": 12}]})"));
    EXPECT_EQ(lines[1], nlohmann::json::parse(R"({"file": "site3/config.tlv", "written": true, "dry_run": false,
        "changes": [{"name": "password", "old": "******", "new": "******"}]})"));
    // A file that could not be read has a fault in place of changes, and no dry_run key.
    EXPECT_EQ(lines[2], nlohmann::json::parse(R"({"file": "empty/config.tlv", "written": false,
        "fault": {"number": 53, "meaning": "file not found"}})"));
    // Two blanks in a row would mean indentation. This works because no value is refused in this
    // run: the message of a refusal has two blanks of its own.
    EXPECT_EQ(run.out.find("  "), std::string::npos) << "compact";
    EXPECT_NE(run.err.find("empty/config.tlv: fault 53"), std::string::npos) << "messages stay on standard error";

    // Unchanged; with -n, --diff and the password shown.
    const ProgramRun again =
        tlvfile(dir, {"set", "site1", "tgi=12", "password=plover", "--json-lines", "-n", "--diff", "--show-password"});
    EXPECT_EQ(again.status, 0) << again.err;
    const std::vector<nlohmann::json> one = json_lines(again.out);
    ASSERT_EQ(one.size(), 1u);
    // In a dry run, written tells what would happen; dry_run has to be read with it to know
    // whether the file was touched.
    EXPECT_EQ(one[0]["written"], true);
    EXPECT_EQ(one[0]["dry_run"], true);
    // TGI 12 is what the file holds, so it is not listed. The old password shows that radio1 was
    // stored in capitals by the run before.
    EXPECT_EQ(one[0]["changes"], nlohmann::json::parse(R"([{"name": "password", "old": "RADIO1", "new": "PLOVER"}])"));
    const std::string before = one[0]["before"];
    const std::string after = one[0]["after"];
    EXPECT_NE(before.find("[RADIO1]"), std::string::npos) << before;
    EXPECT_NE(after.find("[PLOVER]"), std::string::npos) << after;
    // Still the password of the first run, so the dry run left the file alone.
    EXPECT_EQ(dir.read("site1/config.tlv"), record_with({{"tgi", 12}}, "RADIO1"));
    const ProgramRun same = tlvfile(dir, {"set", "site1", "tgi=12", "--json-lines"});
    EXPECT_EQ(json_lines(same.out).at(0),
              nlohmann::json::parse(R"({"file": "site1/config.tlv", "written": false, "dry_run": false, "changes": []})"));
    // The message about an unchanged file goes to standard error, so standard output holds nothing
    // but JSON.
    EXPECT_EQ(same.err, "tlvfile: site1/config.tlv: unchanged\n");

    // A refused value, for every file named.
    const ProgramRun refused = tlvfile(dir, {"set", "site1", "site3", "tgi=16", "--json-lines"});
    EXPECT_EQ(refused.status, 1);
    const std::vector<nlohmann::json> both = json_lines(refused.out);
    ASSERT_EQ(both.size(), 2u);
    // The refused value is given as the text that was typed, "16", and not as a number.
    EXPECT_EQ(both[1], nlohmann::json::parse(R"({"file": "site3/config.tlv", "written": false,
        "refused": [{"name": "tgi", "value": "16", "message": "Entry must be in the range  1 and 15"}]})"));
    // A value from the command line is refused once, with no file name, though two files are
    // named. Values from JSON are judged file by file and give a message for each.
    EXPECT_EQ(refused.err, "tlvfile: tgi=16: Entry must be in the range  1 and 15\n");
}

TEST(TlvfileNewResult, ADryRunMakesNothingAndSaysWhatWouldBe) {
    TempDir dir;
    // The folder is empty, so this is the case where new would create the file.
    ProgramRun run = tlvfile(dir, {"new", "tgi=9", "-n", "--json-lines"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(dir.exists("config.tlv"));
    const nlohmann::json line = json_lines(run.out).at(0);
    EXPECT_EQ(line["file"], "config.tlv");
    EXPECT_EQ(line["written"], true);
    EXPECT_EQ(line["dry_run"], true);
    EXPECT_EQ(line["created"], true);
    // A new file lists its full set of values, the password and 15 others, even those left at
    // their defaults. Entries follow the order of the parameters, counted from 0, so TGI, the
    // sixth, is at 5.
    ASSERT_EQ(line["changes"].size(), 16u);
    EXPECT_EQ(line["changes"][5], nlohmann::json::parse(R"({"name": "tgi", "old": null, "new": 9})"));
    EXPECT_EQ(line["changes"][15], nlohmann::json::parse(R"({"name": "info_rqr", "old": null, "new": 0})"));

    run = tlvfile(dir, {"new", "tgi=9", "-n"});
    EXPECT_EQ(run.status, 0);
    // The text form writes (none) where the JSON has null.
    EXPECT_NE(run.out.find("tgi: (none) -> 9\n"), std::string::npos) << run.out;
    EXPECT_FALSE(dir.exists("config.tlv"));
}

// --force over a file that holds the values already rewrites nothing: its time stays.
TEST(TlvfileNewResult, ForceOverTheSameValuesWritesNothing) {
    TempDir dir;
    ASSERT_EQ(tlvfile(dir, {"new", "tgi=9"}).status, 0);
    const std::string file = (dir / "config.tlv").string();
    // The file's time is set far back, so that any rewriting would move it to the present and be
    // seen. Without this, a rewrite within the same second could pass unnoticed.
    const utimbuf long_ago{1000000000, 1000000000};
    ASSERT_EQ(::utime(file.c_str(), &long_ago), 0);
    ProgramRun run = tlvfile(dir, {"new", "--force", "tgi=9", "--json-lines"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "tlvfile: config.tlv: unchanged\n");
    EXPECT_EQ(json_lines(run.out).at(0),
              nlohmann::json::parse(R"({"file": "config.tlv", "written": false, "dry_run": false, "created": false,
                                        "changes": []})"));
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mtime, 1000000000) << "rewritten";

    // Without --force an existing file is trouble, status 2. The JSON line is the same as for an
    // unchanged file, so the status and the message are what tell the two apart.
    run = tlvfile(dir, {"new", "tgi=10", "--json-lines"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "tlvfile: config.tlv: the file exists; --force replaces its values\n");
    EXPECT_EQ(json_lines(run.out).at(0),
              nlohmann::json::parse(R"({"file": "config.tlv", "written": false, "dry_run": false, "created": false,
                                        "changes": []})"));

    run = tlvfile(dir, {"new", "--force", "tgi=10", "--diff"});
    EXPECT_EQ(run.status, 0) << run.err;
    // With --force the changes are measured against the old file, so only the value that differs
    // is listed, and its old value is 9, not none.
    EXPECT_EQ(run.out, "tgi: 9 -> 10\n");
    EXPECT_EQ(dir.read("config.tlv"), record_with({{"tgi", 10}}));
}

// A file on a full device cannot be made whole: its write fails, and the other file is written.
using TlvfileSetOnAFullDevice = testing::FullDevice;

TEST_F(TlvfileSetOnAFullDevice, AFaultWritingOneFileLeavesTheOthers) {
    // This folder is apart from the fixture's dir, which lies on the device to be filled, so its
    // file can still be written.
    TempDir here;
    here.write("config.tlv", testing::default_record());
    // The file must be made before the device is filled, as set changes only a file that is there.
    dir.write("config.tlv", "");  // on the full device: the whole record needs a block
    fill_up();
    // The two files are named in one run, the one that can be written first; the fault on the
    // second must not undo it.
    const ProgramRun run = tlvfile(here, {"set", "config.tlv", dir.path().string(), "tgi=9", "-q"});
    // Room is made again before the first check, so the device is no longer full whatever the
    // checks find.
    make_room();
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("config.tlv: fault 61"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("nothing was written"), std::string::npos) << run.err;
    EXPECT_EQ(here.read("config.tlv"), record_with({{"tgi", 9}}));
    // The file is as empty as before the run: a failed write leaves no part of a record in it.
    EXPECT_EQ(dir.read("config.tlv"), "");
}

}  // namespace
}  // namespace tlv
