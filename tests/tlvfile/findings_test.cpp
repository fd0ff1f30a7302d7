// Every site of a walk accounted for, through the built program: what a folder holds besides
// its configuration file (another spelling, a name held by something else than a file, a
// leftover of an interrupted new) told as a finding with its status, in text, in JSON and in
// JSON Lines; JSON Lines the same objects as --json, one a line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/defaults.hpp"
#include "support/program_run.hpp"
#include "support/temp_dir.hpp"
#include "support/tlvfile_run.hpp"

namespace tlv {
namespace {

using testing::default_record;
using testing::ProgramRun;
using testing::TempDir;
using testing::tlvfile;
// An ordered_json keeps its keys in the order they were read, where a plain json sorts them. The
// tests below need that order, both to see that "file" comes first and to compare dumped text byte
// for byte.
const auto json_lines = testing::json_lines<nlohmann::ordered_json>;

// A fleet with one site of each kind: good, two spellings, a FIFO under the name, a leftover
// of new ten minutes old and nothing else.
void odd_sites(const TempDir& dir) {
    // The parent stands first in the list because create_directory makes one level only.
    for (const char* folder : {"fleet", "fleet/a", "fleet/b", "fleet/c", "fleet/d"}) {
        std::filesystem::create_directory(dir / folder);
    }
    dir.write("fleet/a/config.tlv", default_record());
    // These two names differ only in case, so the tree needs a file system that tells them apart.
    // On one that does not, the second write would land in the first file and there would be no
    // other spelling to find.
    dir.write("fleet/b/CONFIG.TLV", default_record());
    dir.write("fleet/b/config.tlv", default_record());
    ASSERT_EQ(::mkfifo((dir / "fleet" / "c" / "config.tlv").c_str(), 0644), 0);
    dir.write("fleet/d/.tlv-new.42.7", "");
    // The age is set back from the file's own write time, not from a clock read here, so the
    // program finds at least 600 seconds however fast it starts.
    const std::filesystem::path leftover = dir / "fleet" / "d" / ".tlv-new.42.7";
    std::filesystem::last_write_time(leftover, std::filesystem::last_write_time(leftover) - std::chrono::seconds(600));
}

// One tree is used for all the runs, and each step takes away the worst site left: the exit status
// falls from 2 (the FIFO) to 1 (the other spelling) to 0 (the leftover alone). The order of the
// removals is therefore part of the test.
TEST(TlvfileFindings, EachSiteOfATreeIsAFileOrAFindingWithItsStatus) {
    TempDir dir;
    odd_sites(dir);
    ProgramRun run = tlvfile(dir, {"check", "-r", "fleet"});
    EXPECT_EQ(run.status, 2) << "the FIFO is the worst";
    EXPECT_EQ(run.err, "tlvfile: fleet/c/config.tlv: fault 75 (access to the file refused)\n");
    const std::string leftover_start =
        "fleet/d/.tlv-new.42.7: left by a tlvfile new that was ended before it named its file, ";
    // The leftover's line holds an age that differs between runs, so the output is cut where that
    // line starts. What precedes it is compared exactly, and the age is parsed on its own. The
    // FIFO has no line here, as its fault went to the error output.
    ASSERT_EQ(run.out.substr(0, run.out.find(leftover_start)),
              "fleet/a/config.tlv: ok\n"
              "fleet/b/config.tlv: ok\n"
              "fleet/b/CONFIG.TLV: another spelling of config.tlv in its folder, not read (fleet/b/config.tlv was "
              "read)\n");
    const std::string age = run.out.substr(run.out.find(leftover_start) + leftover_start.size());
    const std::string tail = " seconds old; safe to remove\n";
    // The size must exceed the tail's so that something is left for stol, which throws when it
    // finds no number. That the output ends with the tail also shows the leftover to be the last
    // thing told.
    ASSERT_TRUE(age.size() > tail.size() && age.ends_with(tail)) << age;
    const long seconds = std::stol(age.substr(0, age.size() - tail.size()));
    EXPECT_GE(seconds, 600) << age;
    // The 60 seconds above the age that was set are slack for a slow machine.
    EXPECT_LE(seconds, 660) << age;

    // Without the FIFO: the other spelling alone is a rule broken, the leftover only told.
    std::filesystem::remove(dir / "fleet" / "c" / "config.tlv");
    run = tlvfile(dir, {"check", "-r", "fleet"});
    EXPECT_EQ(run.status, 1) << run.err;
    std::filesystem::remove(dir / "fleet" / "b" / "CONFIG.TLV");
    run = tlvfile(dir, {"check", "-r", "fleet"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(leftover_start), std::string::npos);
    // show tells the other spelling, and no leftover.
    dir.write("fleet/b/CONFIG.TLV", default_record());
    // The FIFO is gone by now, so the status 1 comes from the other spelling alone. Where check
    // writes this finding to its output, show writes it to the error output, apart from the
    // values.
    run = tlvfile(dir, {"show", "-r", "fleet"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tlvfile: fleet/b/CONFIG.TLV: another spelling of config.tlv in its folder, not read "
                       "(fleet/b/config.tlv was read)\n");
}

TEST(TlvfileFindings, JsonAndJsonLinesCarryEveryFindingAndFault) {
    TempDir dir;
    odd_sites(dir);
    const ProgramRun whole = tlvfile(dir, {"check", "--json", "-r", "fleet"});
    const ProgramRun lines = tlvfile(dir, {"check", "--json-lines", "-r", "fleet"});
    EXPECT_EQ(whole.status, 2);
    EXPECT_EQ(lines.status, 2);
    const nlohmann::ordered_json array = nlohmann::ordered_json::parse(whole.out);
    const std::vector<nlohmann::ordered_json> objects = json_lines(lines.out);
    // Five objects from four folders: fleet/b gives two, its file and the other spelling, and each
    // other folder gives one.
    ASSERT_EQ(array.size(), 5u) << whole.out;
    ASSERT_EQ(objects.size(), 5u) << lines.out;
    // A leftover's age is read anew by each run, so it may have grown by a second between them.
    const auto ageless = [](nlohmann::ordered_json object) {
        // The object is taken by value, so the ages are still there for the checks further down.
        // The contains test comes first because [] on a missing key would add it.
        if (object.contains("finding") && object["finding"]["kind"] == "leftover") {
            const long long age = object["finding"]["age_seconds"].get<long long>();
            EXPECT_GE(age, 600) << object;
            EXPECT_LE(age, 660) << object;
            object["finding"].erase("age_seconds");
            object["finding"].erase("message");
        }
        return object;
    };
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Two ordered_json objects are equal only if their keys also stand in the same order, so
        // this compares the layout of both forms as well as their values.
        EXPECT_EQ(ageless(objects[i]), ageless(array[i])) << "line " << i;
        EXPECT_EQ(objects[i].begin().key(), "file") << "line " << i;
    }
    EXPECT_EQ(objects[2]["file"], "fleet/b/CONFIG.TLV");
    EXPECT_EQ(objects[2]["ok"], false);
    EXPECT_EQ(objects[2]["finding"]["kind"], "left_unread");
    EXPECT_EQ(objects[2]["finding"]["read"], "fleet/b/config.tlv");
    EXPECT_EQ(objects[2]["finding"]["status"], 1);
    EXPECT_EQ(objects[3], nlohmann::ordered_json::parse(R"({"file": "fleet/c/config.tlv", "ok": false,
        "fault": {"number": 75, "meaning": "access to the file refused"}})"));
    EXPECT_EQ(objects[4]["file"], "fleet/d/.tlv-new.42.7");
    // A leftover breaks no rule: "ok" stays true and its status is 0, while the other spelling
    // above has false and 1.
    EXPECT_EQ(objects[4]["ok"], true);
    EXPECT_EQ(objects[4]["finding"]["kind"], "leftover");
    EXPECT_GE(objects[4]["finding"]["age_seconds"], 600);
    EXPECT_EQ(objects[4]["finding"]["status"], 0);

    // show's JSON Lines: an unreadable file as its fault, never left out; no leftover.
    const ProgramRun shown = tlvfile(dir, {"show", "--json-lines", "-r", "fleet"});
    const std::vector<nlohmann::ordered_json> shown_objects = json_lines(shown.out);
    ASSERT_EQ(shown_objects.size(), 4u) << shown.out;
    // Unlike the object check gives for the same file, this one has no "ok" key.
    EXPECT_EQ(shown_objects[3], nlohmann::ordered_json::parse(R"({"file": "fleet/c/config.tlv",
        "fault": {"number": 75, "meaning": "access to the file refused"}})"));
    EXPECT_EQ(shown.status, 2);

    // A folder named alone gives the one object of its file; its finding is told beside it.
    const ProgramRun alone = tlvfile(dir, {"check", "--json", "fleet/b"});
    EXPECT_EQ(alone.status, 1);
    EXPECT_EQ(nlohmann::ordered_json::parse(alone.out)["file"], "fleet/b/config.tlv");
    EXPECT_EQ(alone.err, "tlvfile: fleet/b/CONFIG.TLV: another spelling of config.tlv in its folder, not read "
                         "(fleet/b/config.tlv was read)\n");
}

TEST(TlvfileFindings, JsonLinesAreTheJsonObjectsOfEachFileOneALine) {
    TempDir dir;
    dir.write("a.tlv", default_record());
    std::string broken = default_record();
    // Byte 12 holds the TGI, whose bounds are 1 to 15, so 99 makes b.tlv a file that show still
    // prints and check finds fault with.
    broken[12] = 99;
    dir.write("b.tlv", broken);
    for (const char* command : {"show", "check"}) {
        const ProgramRun one = tlvfile(dir, {command, "--json", "b.tlv"});
        const ProgramRun several = tlvfile(dir, {command, "--json", "a.tlv", "b.tlv"});
        ProgramRun lines = tlvfile(dir, {command, "--json-lines", "b.tlv"});
        // The --json text of one file is indented. Parsing it and dumping it without an argument
        // gives the compact form on one line, with the keys in their order, which must be the JSON
        // Lines output to the byte.
        EXPECT_EQ(lines.out, nlohmann::ordered_json::parse(one.out).dump() + "\n") << command;
        lines = tlvfile(dir, {command, "--json-lines", "a.tlv", "b.tlv", "nowhere.tlv"});
        EXPECT_EQ(lines.status, 2) << command;
        EXPECT_EQ(lines.err, "tlvfile: nowhere.tlv: fault 53 (file not found)\n") << command;
        const std::vector<nlohmann::ordered_json> objects = json_lines(lines.out);
        ASSERT_EQ(objects.size(), 3u) << command;
        EXPECT_EQ(objects[0], nlohmann::ordered_json::parse(several.out)[0]) << command;
        EXPECT_EQ(objects[2]["fault"]["number"], 53) << command;
        // The array, written element by element, is laid out as one dump of it.
        EXPECT_EQ(several.out, nlohmann::ordered_json::parse(several.out).dump(2) + "\n") << command;
    }
    // A recursive run that finds no file still prints a valid, empty array.
    EXPECT_EQ(tlvfile(dir, {"show", "--json", "-r", "nowhere"}).out, "[]\n");
}

TEST(TlvfileFindings, GetGivesEveryValueOfEveryFile) {
    TempDir dir;
    for (const char* site : {"s1", "s2"}) std::filesystem::create_directory(dir / site);
    dir.write("s1/config.tlv", default_record());
    std::string other = default_record();
    other[12] = 12;
    // Here the upper-case name is the only one in its folder, so it is the file read, and it is
    // told under its own spelling. In fleet/b the same name was left unread, beside the exact one.
    dir.write("s2/CONFIG.TLV", other);
    // With no names given, each value is printed as name=value, the password masked.
    ProgramRun run = tlvfile(dir, {"get", "-f", "s1"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "password=******\nlanguage=0\nsync=0\nemergency_timer=60\ncom_port=1\ntgi=5\ntgg=9\nnt=103\nta=60\n"
              "nv=1\nnv_time_share=1\nnx1_time_share=50\nnx2_time_share=50\nnc1_time_share=60\nnc2_time_share=60\n"
              "info_rqr=0000\n");
    // With names given and more than one file, each line starts with its file instead of the
    // parameter's name, and the values follow the order asked for.
    run = tlvfile(dir, {"get", "-f", "s1", "-f", "s2", "tgi", "info_rqr"});
    EXPECT_EQ(run.out, "s1/config.tlv: 5\ns1/config.tlv: 0000\ns2/CONFIG.TLV: 12\ns2/CONFIG.TLV: 0000\n");
    run = tlvfile(dir, {"get", "--json"});
    EXPECT_EQ(run.status, 2) << "no config.tlv here";
    run = tlvfile(dir, {"get", "--json", "-f", "s2"});
    const nlohmann::ordered_json one = nlohmann::ordered_json::parse(run.out);
    // The listing above has 16 lines; without the password 15 are left.
    EXPECT_EQ(one.size(), 15u) << "every value but the password, as show --json gives them";
    EXPECT_EQ(one["tgi"], 12);
    EXPECT_FALSE(one.contains("file"));
    run = tlvfile(dir, {"get", "--json", "-r", "-f", ".", "tgi"});
    EXPECT_EQ(nlohmann::ordered_json::parse(run.out), nlohmann::ordered_json::parse(R"([
        {"file": "./s1/config.tlv", "tgi": 5}, {"file": "./s2/CONFIG.TLV", "tgi": 12}])"));
    // A password asked for by name is given masked in JSON Lines. The missing file does not stop
    // the run: it gets a line with its fault and raises the status to 2.
    run = tlvfile(dir, {"get", "--json-lines", "-f", "s1", "-f", "nowhere", "password", "tgi"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out,
              "{\"file\":\"s1/config.tlv\",\"password\":\"******\",\"tgi\":5}\n"
              "{\"file\":\"nowhere\",\"fault\":{\"number\":53,\"meaning\":\"file not found\"}}\n");
    run = tlvfile(dir, {"get", "--json-lines", "--show-password", "-f", "s1", "password"});
    // JSON Lines names the file even when there is only one, where --json leaves "file" out.
    EXPECT_EQ(run.out, "{\"file\":\"s1/config.tlv\",\"password\":\"PLOVER\"}\n");
}

}  // namespace
}  // namespace tlv
