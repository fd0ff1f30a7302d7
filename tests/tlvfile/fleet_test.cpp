// tlvfile over many files, through the built program: a glob of files read in the order
// given, check --json, get, a set that changes nothing leaving the file untouched, dry runs
// and diffs, each exit status, and the last word of a run that runs out of memory.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "support/defaults.hpp"
#include "support/program_run.hpp"
#include "support/record_offsets.hpp"
#include "support/temp_dir.hpp"
#include "support/tlvfile_run.hpp"

namespace tlv {
namespace {

using testing::ProgramRun;
using testing::TempDir;
using testing::tlvfile;
using testing::default_record;

// A command line as a shell reads it, globs expanded by the shell.
ProgramRun in_shell(const TempDir& dir, const std::string& command) {
    return testing::run_program("/bin/bash", {"-c", "tlvfile() { \"$TLVFILE\" \"$@\"; }; " + command}, dir.path(),
                                {.environment = {{"TLVFILE", TLVFILE_PROGRAM}}});
}

std::string with_tgi(int tgi) { return testing::record_with({{"tgi", tgi}}); }

// Three sites, the second with TGI out of bounds.
void three_sites(const TempDir& dir) { testing::tgi_sites(dir, {5, 88, 12}); }

TEST(TlvfileFleet, AGlobOfFilesIsCheckedAndShownInTheOrderGiven) {
    TempDir dir;
    three_sites(dir);
    ProgramRun run = in_shell(dir, "tlvfile check site*/config.tlv");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              "site1/config.tlv: ok\n"
              "site2/config.tlv: tgi: stored 88, outside its bounds 1 to 15\n"
              "site3/config.tlv: ok\n");
    run = in_shell(dir, "tlvfile check -f site*/config.tlv");
    EXPECT_EQ(run.status, 1) << "-f before a glob: " << run.err;
    EXPECT_EQ(run.out.size(), std::string("site1/config.tlv: ok\n").size() * 2 +
                                  std::string("site2/config.tlv: tgi: stored 88, outside its bounds 1 to 15\n").size());

    // Positional and -f files in the order given; a block per file, headed by its name.
    run = tlvfile(dir, {"show", "site3/config.tlv", "-f", "site1/config.tlv"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string tgi_line = " 6  TGI                    [12]      1 to 15\n";
    ASSERT_EQ(run.out.find("site3/config.tlv:\n 1  SYSTEM password"), 0u) << run.out;
    EXPECT_EQ(run.out.find(tgi_line), run.out.rfind(tgi_line)) << "only site3 holds TGI 12";
    EXPECT_NE(run.out.find("16  Info in RQR (hex)      [0000]    0000 to 7FFF\n\nsite1/config.tlv:\n 1  SYSTEM"),
              std::string::npos)
        << run.out;

    // JSON: one file one object, several an array, each with its file.
    run = tlvfile(dir, {"show", "--json", "site2/config.tlv"});
    nlohmann::json json = nlohmann::json::parse(run.out);
    ASSERT_TRUE(json.is_object());
    EXPECT_EQ(json["file"], "site2/config.tlv");
    EXPECT_EQ(json["out_of_bounds"], nlohmann::json::array({"tgi"}));
    run = in_shell(dir, "tlvfile show --json site*/config.tlv");
    json = nlohmann::json::parse(run.out);
    ASSERT_TRUE(json.is_array());
    ASSERT_EQ(json.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(json[i]["file"], "site" + std::to_string(i + 1) + "/config.tlv");
    EXPECT_EQ(json[2]["tgi"], 12);

    // A file that cannot be read is trouble; the others are still read.
    run = tlvfile(dir, {"show", "--json", "site1/config.tlv", "nowhere.tlv", "site3/config.tlv"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "tlvfile: nowhere.tlv: fault 53 (file not found)\n");
    EXPECT_EQ(nlohmann::json::parse(run.out).size(), 2u);
}

TEST(TlvfileFleet, CheckJsonSaysPerFileWhatBreaksARule) {
    TempDir dir;
    three_sites(dir);
    std::string short_record = with_tgi(12).substr(0, 30);
    dir.write("short.tlv", short_record.replace(0, 6, testing::scrambled(std::string("AB\0CD\xff", 6))));
    const ProgramRun run =
        tlvfile(dir, {"check", "--json", "site1/config.tlv", "site2/config.tlv", "short.tlv", "nowhere.tlv"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "tlvfile: nowhere.tlv: fault 53 (file not found)\n");
    const nlohmann::json json = nlohmann::json::parse(run.out);
    const nlohmann::json expected = nlohmann::json::parse(R"([
      {"file": "site1/config.tlv", "ok": true, "out_of_bounds": [], "password_rule_broken": false,
       "length": 36, "length_note": null},
      {"file": "site2/config.tlv", "ok": false,
       "out_of_bounds": [{"name": "tgi", "stored": 88, "minimum": 1, "maximum": 15}],
       "password_rule_broken": false, "length": 36, "length_note": null},
      {"file": "short.tlv", "ok": false,
       "out_of_bounds": [{"name": "info_rqr", "stored": 0, "minimum": 0, "maximum": 32767},
                         {"name": "com_port", "stored": 0, "minimum": 1, "maximum": 4}],
       "password_rule_broken": true, "length": 30,
       "length_note": "30 bytes long, not 36: read as tlvconfig reads it, the missing bytes as zeros"},
      {"file": "nowhere.tlv", "ok": false, "fault": {"number": 53, "meaning": "file not found"}}
    ])");
    // (info_rqr 0 is inside its bounds: only com_port, which the short file lacks, is out.)
    nlohmann::json wanted = expected;
    wanted[2]["out_of_bounds"].erase(0);
    EXPECT_EQ(json, wanted) << json.dump(2);
}

TEST(TlvfileFleet, GetPrintsValuesAsTheScreenWritesThem) {
    TempDir dir;
    std::string record = with_tgi(100);
    record[32] = '\x2c';
    record[33] = '\x01';
    dir.write("config.tlv", record);
    ProgramRun run = tlvfile(dir, {"get", "tgi", "INFO_RQR", "1", "nt", "4"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "100\n012C\n******\n103\n60\n") << "whole numbers, hexadecimal in four digits, masked";
    run = tlvfile(dir, {"get", "--show-password", "password"});
    EXPECT_EQ(run.out, "PLOVER\n");
    run = tlvfile(dir, {"get", "--json", "nt", "password", "info_rqr"});
    EXPECT_EQ(nlohmann::json::parse(run.out), nlohmann::json::parse(R"({"nt": 103, "info_rqr": 300})"))
        << "no password unless it is to be shown";
    run = tlvfile(dir, {"get", "--json", "--show-password", "password"});
    EXPECT_EQ(nlohmann::json::parse(run.out), nlohmann::json::parse(R"({"password": "PLOVER"})"));

    run = tlvfile(dir, {"get", "tgi", "bogus\x1b"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "tlvfile: bogus\\x1b: no parameter is named so\n");
    EXPECT_EQ(run.out, "");
}

// get's arguments are names; a file or folder among them is told as such, with how it is given.
TEST(TlvfileFleet, GetTellsAFileOrFolderGivenAsAName) {
    TempDir dir;
    dir.write("config.tlv", default_record());
    std::filesystem::create_directory(dir / "site1");
    dir.write("site1/config.tlv", default_record());
    dir.write("notes", "");
    std::filesystem::create_directory_symlink("site1", dir / "site2");
    const struct {
        std::string name;
        std::string err;
    } cases[] = {
        {"site1", "tlvfile: site1: a folder, not a parameter's name; a file or folder is given with -f\n"},
        {"site1/", "tlvfile: site1/: a folder, not a parameter's name; a file or folder is given with -f\n"},
        {"site2", "tlvfile: site2: a folder, not a parameter's name; a file or folder is given with -f\n"},
        {"notes", "tlvfile: notes: a file, not a parameter's name; a file or folder is given with -f\n"},
        {"site9", "tlvfile: site9: no parameter is named so\n"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = tlvfile(dir, {"get", "tgi", c.name});
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "") << c.name;
    }
    const ProgramRun run = tlvfile(dir, {"get", "-f", "site1", "tgi"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "5\n") << "the folder given as the message says";
}

TEST(TlvfileFleet, ASetThatChangesNothingLeavesTheFileAlone) {
    TempDir dir;
    dir.write("config.tlv", default_record() + "tail");
    const auto old_time = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
    std::filesystem::last_write_time(dir / "config.tlv", old_time);

    ProgramRun run = tlvfile(dir, {"set", "tgi=5", "nt=0103", "password=plover", "info_rqr=0x0"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "tlvfile: config.tlv: unchanged\n") << "no length note: nothing was written";
    EXPECT_EQ(std::filesystem::last_write_time(dir / "config.tlv"), old_time);
    run = tlvfile(dir, {"set", "-q", "tgi=5"});
    EXPECT_EQ(run.out + run.err, "");
    EXPECT_EQ(std::filesystem::last_write_time(dir / "config.tlv"), old_time);

    // A dry run says what would change, and writes nothing; a file longer than a record is
    // written only with --force.
    run = tlvfile(dir, {"set", "-n", "--force", "tgi=7", "info_rqr=12c", "password=secret", "nt=103"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "password: ****** -> ******\ntgi: 5 -> 7\ninfo_rqr: 0000 -> 012C\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(dir.read("config.tlv"), default_record() + "tail");
    EXPECT_EQ(std::filesystem::last_write_time(dir / "config.tlv"), old_time);

    // --diff on a real run; the length note after the write, -q keeping it off.
    run = tlvfile(dir, {"set", "--force", "--diff", "tgi=7"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "tgi: 5 -> 7\n");
    EXPECT_EQ(run.err, "tlvfile: config.tlv: 40 bytes long, not 36: only its first 36 bytes were written\n");
    EXPECT_EQ(dir.read("config.tlv"), with_tgi(7) + "tail");
    EXPECT_NE(std::filesystem::last_write_time(dir / "config.tlv"), old_time);
    run = tlvfile(dir, {"set", "--force", "-q", "tgi=8"});
    EXPECT_EQ(run.out + run.err, "");
    EXPECT_EQ(dir.read("config.tlv"), with_tgi(8) + "tail");

    // A short file is made whole by a write, though no value changes.
    dir.write("short.tlv", default_record().substr(0, 20));
    run = tlvfile(dir, {"set", "-f", "short.tlv", "-n", "tgi=5"});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "tlvfile: short.tlv: 20 bytes long, not 36: a write would make it whole\n");
    EXPECT_EQ(dir.read("short.tlv"), default_record().substr(0, 20));
}

TEST(TlvfileFleet, EachExitStatus) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
    };
    const Case cases[] = {
        // 0: done, and all good.
        {{"show", "good.tlv", "bad.tlv"}, 0},
        {{"check", "good.tlv"}, 0},
        {{"get", "-f", "bad.tlv", "tgi"}, 0},
        {{"set", "-f", "good.tlv", "tgi=5"}, 0},
        {{"new", "-f", "fresh.tlv"}, 0},
        // 1: a value breaks a rule, or a value given is refused.
        {{"check", "good.tlv", "bad.tlv"}, 1},
        {{"check", "--json", "bad.tlv"}, 1},
        {{"set", "-f", "good.tlv", "tgi=16"}, 1},
        {{"set", "-f", "good.tlv", "bogus=1"}, 1},
        {{"new", "-f", "other.tlv", "nt=1"}, 1},
        // 2: trouble: a usage error, or a file that could not be read or written.
        {{"frobnicate"}, 2},
        {{"show", "--xml"}, 2},
        {{"show", "good.tlv", "missing.tlv"}, 2},
        {{"check", "bad.tlv", "missing.tlv"}, 2},
        {{"get", "-f", "missing.tlv", "tgi"}, 2},
        {{"get", "bogus"}, 2},
        {{"set", "-f", "missing.tlv", "tgi=5"}, 2},
        {{"set", "-f", "good.tlv", "--json", "missing.json"}, 2},
        {{"new", "-f", "good.tlv"}, 2},
        {{"new", "-f", "folder/x.tlv"}, 2},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("good.tlv", default_record());
        dir.write("bad.tlv", with_tgi(99));
        const ProgramRun run = tlvfile(dir, c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments[0] << " " << c.arguments.back() << ": " << run.err;
    }
}

TEST(TlvfileFleet, NewReadsTheDefaultPasswordSettingOnlyWhenNoPasswordIsGiven) {
    TempDir dir;
    const testing::RunOptions bad_setting{.environment = {{"TLVCONFIG_DEFAULT_PASSWORD", "AB CDE"}}};
    ProgramRun run = tlvfile(dir, {"new", "password=radio1"}, bad_setting);
    EXPECT_EQ(run.status, 0) << run.err;
    run = tlvfile(dir, {"new", "-f", "other.tlv"}, bad_setting);
    EXPECT_EQ(run.status, 2);
    EXPECT_FALSE(dir.exists("other.tlv"));
}

TEST(TlvfileFleet, NamesAndValuesAreShownWithTheirControlCharactersEscaped) {
    TempDir dir;
    const std::string name = "evil\x1b]0;X\x07.tlv";
    dir.write(name, with_tgi(99));
    ProgramRun run = tlvfile(dir, {"check", name});
    EXPECT_EQ(run.out, "evil\\x1b]0;X\\x07.tlv: tgi: stored 99, outside its bounds 1 to 15\n");
    run = tlvfile(dir, {"set", "-f", name, "tgg=\x9b" "2J", "nt=\xc2\x9b"});
    EXPECT_EQ(run.err,
              "tlvfile: tgg=\\x9b2J: takes the digits 0 to 9 only\n"
              "tlvfile: nt=\\xc2\\x9b: takes the digits 0 to 9 only\n");
    run = tlvfile(dir, {"show", "missing\r.tlv"});
    EXPECT_EQ(run.err, "tlvfile: missing\\x0d.tlv: fault 53 (file not found)\n");
    // JSON escapes in its own way, and a name that is not UTF-8 is still printed.
    run = tlvfile(dir, {"show", "--json", name});
    EXPECT_EQ(nlohmann::json::parse(run.out)["file"], name);
    dir.write("bad\xff.tlv", default_record());
    run = tlvfile(dir, {"check", "--json", "bad\xff.tlv"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out)["file"], "bad\xef\xbf\xbd.tlv");
}

// Under a small address space every run ends with its result or a fault line and the status
// of trouble, never an abort: a limit too small for the program to be loaded at all is the
// system's refusal (127), not the program's.
TEST(TlvfileFleet, RunningOutOfMemoryIsAFaultLineNotAnAbort) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit here allows";
#else
    TempDir dir;
    dir.write("config.tlv", default_record());
    const std::string good = tlvfile(dir, {"show"}).out;
    const std::regex fault_line("tlvfile: (config\\.tlv: )?fault [0-9]+ \\([a-z ]+\\)\n");
    int faults = 0;
    int results = 0;
    for (long kib = 4000; kib <= 12000; kib += 20) {
        testing::RunOptions limited;
        limited.address_space_limit = kib * 1024;
        const ProgramRun run = tlvfile(dir, {"show"}, limited);
        if (run.status == 127) continue;
        ASSERT_NE(run.status, -1) << kib << " KiB: ended by a signal; " << run.err;
        EXPECT_EQ(run.err.find("terminate called"), std::string::npos) << kib << " KiB";
        if (run.status == 2) {
            // Out of memory, or a system call of the file services refused for want of it.
            EXPECT_TRUE(std::regex_match(run.err, fault_line)) << kib << " KiB: " << run.err;
            ++faults;
        } else {
            EXPECT_EQ(run.status, 0) << kib << " KiB: " << run.err;
            EXPECT_EQ(run.out, good) << kib << " KiB";
            ++results;
        }
    }
    EXPECT_GT(faults, 0) << "no limit made an allocation fail";
    EXPECT_GT(results, 0) << "no limit let the program finish";
#endif
}

}  // namespace
}  // namespace tlv
