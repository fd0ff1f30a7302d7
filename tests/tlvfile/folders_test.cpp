// Folders and trees through the built program: a folder stands for the configuration file in
// it for every command, a folder without one is trouble and the others still run, and -r
// takes a whole tree, skipping with one line what it may not read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/deep_folder.hpp"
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

// The default record with TGI 100: a value outside its bounds.
std::string out_of_bounds() { return testing::record_with({{"tgi", 100}}); }

// The three folders stand for the three outcomes of a folder: a record that keeps the rules, no
// file at all, and a record with a broken rule. The steps share them and their order counts: siteB
// has to stay without a file until new creates one, and siteA takes TGI 3 only after the steps
// that expect its default of 5.
TEST(TlvfileFolders, AFolderIsTheConfigurationFileInItAndOneWithoutIsTrouble) {
    TempDir dir;
    for (const char* folder : {"siteA", "siteB", "siteC"}) std::filesystem::create_directory(dir / folder);
    dir.write("siteA/CONFIG.TLV", default_record());
    dir.write("siteC/config.tlv", out_of_bounds());
    dir.write("siteB/notes.txt", "no configuration here");

    // siteB/ is given with its slash, yet the message below has one slash and not two. No
    // configuration file is found there, so the message falls back on the lower-case name
    // config.tlv.
    ProgramRun run = tlvfile(dir, {"check", "-f", "siteA", "-f", "siteB/", "--file", "siteC"});
    EXPECT_EQ(run.status, 2) << "a folder without a file is trouble, worse than a broken rule";
    EXPECT_EQ(run.out,
              "siteA/CONFIG.TLV: ok\n"
              "siteC/config.tlv: tgi: stored 100, outside its bounds 1 to 15\n");
    EXPECT_EQ(run.err, "tlvfile: siteB/config.tlv: fault 53 (file not found)\n");

    run = tlvfile(dir, {"check", "-f", "siteA", "-f", "siteC"});
    EXPECT_EQ(run.status, 1);
    run = tlvfile(dir, {"show", "-f", "siteB"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "tlvfile: siteB/config.tlv: fault 53 (file not found)\n");
    run = tlvfile(dir, {"show", "-f", "siteA"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find(" 6  TGI                    [ 5]"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("siteA"), std::string::npos) << "one file is shown as before, without a heading";

    // Writing goes to the file the editor would open: the stored spelling, no second file.
    run = tlvfile(dir, {"set", "-f", "siteA", "tgi=3"});
    EXPECT_EQ(run.status, 0) << run.err;
    // TGI lies in bytes 12 and 13, low byte first, so 3 is 03 00. The length 2 has to be given:
    // built from the literal alone, the string would end at the NUL and hold one byte.
    EXPECT_EQ(dir.read("siteA/CONFIG.TLV").substr(12, 2), std::string("\x03\0", 2));
    // Where the file system ignores case, config.tlv exists as another name of CONFIG.TLV, and
    // that is no second file. equivalent is asked only once exists has said yes, since it can
    // throw for a missing path.
    EXPECT_FALSE(std::filesystem::exists(dir / "siteA" / "config.tlv") &&
                 !std::filesystem::equivalent(dir / "siteA" / "config.tlv", dir / "siteA" / "CONFIG.TLV"));
    run = tlvfile(dir, {"set", "-f", "siteB", "tgi=3"});
    EXPECT_EQ(run.status, 2) << "a file that could not be read";
    EXPECT_EQ(run.err, "tlvfile: siteB/config.tlv: fault 53 (file not found); nothing was written\n");
    run = tlvfile(dir, {"new", "-f", "siteB", "tgi=4"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(dir.read("siteB/config.tlv").substr(12, 2), std::string("\x04\0", 2)) << "created as the editor creates it";
    // new finds CONFIG.TLV in siteA although it creates config.tlv in a folder without one, and
    // refuses because --force is not given.
    run = tlvfile(dir, {"new", "-f", "siteA"});
    EXPECT_EQ(run.status, 2) << "a file that could not be written";
    EXPECT_EQ(run.err, "tlvfile: siteA/CONFIG.TLV: the file exists; --force replaces its values\n")
        << "named by its stored spelling, as check names it";
}

// The positional forms take folders as -f does: a shell glob of folders, JSON with each
// file's path, get and a dry run through a folder.
TEST(TlvfileFolders, FoldersAsPositionalArgumentsAndAGlobOfThem) {
    TempDir dir;
    for (const char* folder : {"siteA", "siteB", "siteC"}) std::filesystem::create_directory(dir / folder);
    dir.write("siteA/CONFIG.TLV", default_record());
    dir.write("siteC/Config.tlv", out_of_bounds());

    // What `tlvfile check site*/` is given by the shell.
    ProgramRun run = tlvfile(dir, {"check", "siteA/", "siteB/", "siteC/"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out,
              "siteA/CONFIG.TLV: ok\n"
              "siteC/Config.tlv: tgi: stored 100, outside its bounds 1 to 15\n");
    EXPECT_EQ(run.err, "tlvfile: siteB/config.tlv: fault 53 (file not found)\n");

    // In JSON the folder without a file keeps its place in the array, so entry 1 is siteB and a
    // reader can match entries to arguments by position.
    run = tlvfile(dir, {"check", "--json", "siteA", "siteB", "-f", "siteC"});
    EXPECT_EQ(run.status, 2);
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(run.out);
    ASSERT_TRUE(json.is_array() && json.size() == 3) << run.out;
    EXPECT_EQ(json[0]["file"], "siteA/CONFIG.TLV");
    EXPECT_EQ(json[0]["ok"], true);
    EXPECT_EQ(json[1]["file"], "siteB/config.tlv");
    EXPECT_EQ(json[1]["fault"]["number"], 53) << "the folder without a file, as a file not found";
    EXPECT_EQ(json[2]["file"], "siteC/Config.tlv");
    EXPECT_EQ(json[2]["ok"], false);

    run = tlvfile(dir, {"show", "--json", "siteA", "siteC"});
    EXPECT_EQ(run.status, 0) << run.err;
    json = nlohmann::ordered_json::parse(run.out);
    ASSERT_TRUE(json.is_array() && json.size() == 2) << run.out;
    EXPECT_EQ(json[0]["file"], "siteA/CONFIG.TLV");
    EXPECT_EQ(json[1]["file"], "siteC/Config.tlv");
    EXPECT_EQ(json[1]["tgi"], 100);
    run = tlvfile(dir, {"show", "--json", "siteA"});
    EXPECT_EQ(nlohmann::ordered_json::parse(run.out)["file"], "siteA/CONFIG.TLV") << "one folder, one object";

    run = tlvfile(dir, {"get", "-f", "siteC", "tgi"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "100\n");
    const std::string before = dir.read("siteA/CONFIG.TLV");
    run = tlvfile(dir, {"set", "-n", "-f", "siteA", "tgi=7"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "tgi: 5 -> 7\n");
    EXPECT_EQ(dir.read("siteA/CONFIG.TLV"), before) << "a dry run writes nothing";
}

// -r with JSON: a tree is always an array, a folder skipped is an object with its fault;
// -r alone is the tree here, named without "./".
TEST(TlvfileFolders, TheTreeHereAndATreeInJson) {
    TempDir dir;
    // create_directory makes one level and fails if the parent is missing, so north has to come
    // before north/hill.
    for (const char* folder : {"north", "north/hill", "south"}) std::filesystem::create_directory(dir / folder);
    dir.write("north/hill/CONFIG.TLV", default_record());
    dir.write("south/config.tlv", out_of_bounds());
    dir.write("config.tlv", default_record());

    // The order is a folder's own file first, then its subfolders by name: config.tlv, north,
    // south. north holds no file itself, which inside a tree is passed over without a message,
    // while -f north would be trouble.
    ProgramRun run = tlvfile(dir, {"check", "-r"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out,
              "config.tlv: ok\n"
              "north/hill/CONFIG.TLV: ok\n"
              "south/config.tlv: tgi: stored 100, outside its bounds 1 to 15\n");
    run = tlvfile(dir, {"show", "-r", "north"});
    EXPECT_EQ(run.status, 0) << run.err;
    // This takes the text up to and with the first newline, which is the heading. With no newline
    // in the output, npos + 1 wraps to 0, the piece is empty and the check fails.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), "north/hill/CONFIG.TLV:\n") << "a tree is headed";
    run = tlvfile(dir, {"check", "--recursive", "north", "-r", "south"});
    EXPECT_EQ(run.status, 1) << "-r may be given again";
    EXPECT_EQ(run.out,
              "north/hill/CONFIG.TLV: ok\n"
              "south/config.tlv: tgi: stored 100, outside its bounds 1 to 15\n");

    std::filesystem::create_directory(dir / "north" / "locked");
    ::chmod((dir / "north" / "locked").c_str(), 0000);
    // Mode 0000 does not hold root back, so the program has to run without root's rights for the
    // fault to appear when root runs the tests.
    testing::RunOptions unprivileged;
    unprivileged.unprivileged = true;
    run = tlvfile(dir, {"check", "--json", "-r", "north"}, unprivileged);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "tlvfile: north/locked: fault 75 (access to the file refused); folder skipped\n");
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(run.out);
    ASSERT_TRUE(json.is_array() && json.size() == 2) << run.out;
    EXPECT_EQ(json[0]["file"], "north/hill/CONFIG.TLV");
    EXPECT_EQ(json[1]["file"], "north/locked");
    EXPECT_EQ(json[1]["fault"]["number"], 75);
}

// Each folder tests one rule of the walk: north comes before hill below it, locked and shut may
// not be read, and elsewhere can be reached only through the link. Output and errors are captured
// apart, so the order is compared within each and not between them.
TEST(TlvfileFolders, ATreeIsCheckedInOrderFollowingNoLinkAndSkippingWhatItMayNotRead) {
    TempDir dir;
    for (const char* folder : {"fleet", "fleet/north", "fleet/north/hill", "fleet/south", "fleet/locked",
                               "fleet/shut", "fleet/shut/inner", "elsewhere"}) {
        std::filesystem::create_directory(dir / folder);
    }
    dir.write("fleet/north/CONFIG.TLV", default_record());
    dir.write("fleet/north/hill/config.tlv", out_of_bounds());
    dir.write("fleet/south/Config.tlv", default_record());
    // The files in locked and shut have to be written before the modes change, as an ordinary user
    // could not create them afterwards.
    dir.write("fleet/locked/config.tlv", default_record());
    dir.write("fleet/shut/config.tlv", default_record());
    dir.write("fleet/shut/inner/config.tlv", default_record());
    dir.write("elsewhere/config.tlv", out_of_bounds());
    std::filesystem::create_directory_symlink(dir / "elsewhere", dir / "fleet" / "link");
    // One folder that may not be read at all, one whose names may be read but nothing in it
    // reached: the bits bind the owner, and nobody when root runs the tests.
    ::chmod((dir / "fleet" / "locked").c_str(), 0000);
    ::chmod((dir / "fleet" / "shut").c_str(), 0444);

    testing::RunOptions unprivileged;
    unprivileged.unprivileged = true;
    ProgramRun run = tlvfile(dir, {"check", "-r", "fleet"}, unprivileged);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out,
              "fleet/north/CONFIG.TLV: ok\n"
              "fleet/north/hill/config.tlv: tgi: stored 100, outside its bounds 1 to 15\n"
              "fleet/south/Config.tlv: ok\n")
        << "the link to elsewhere is not followed";
    // locked refuses even its list of names, so its config.tlv is not mentioned. shut has read but
    // not search permission: its names are listed, and each one is then refused by itself, the
    // file as a file and inner as a folder skipped.
    EXPECT_EQ(run.err,
              "tlvfile: fleet/locked: fault 75 (access to the file refused); folder skipped\n"
              "tlvfile: fleet/shut/config.tlv: fault 75 (access to the file refused)\n"
              "tlvfile: fleet/shut/inner: fault 75 (access to the file refused); folder skipped\n");

    // Trees and files in the order given; as root every folder is read.
    run = tlvfile(dir, {"check", "-f", "elsewhere", "-r", "fleet/south", "-f", "elsewhere/config.tlv"});
    // The same file is reached through its folder and by its own name, and is checked both times:
    // repeated arguments are not merged.
    EXPECT_EQ(run.out,
              "elsewhere/config.tlv: tgi: stored 100, outside its bounds 1 to 15\n"
              "fleet/south/Config.tlv: ok\n"
              "elsewhere/config.tlv: tgi: stored 100, outside its bounds 1 to 15\n");
    EXPECT_EQ(run.status, 1);
    // The output keeps the link's name, fleet/link, and not that of the folder it leads to.
    run = tlvfile(dir, {"check", "-r", "fleet/link"});
    EXPECT_EQ(run.out, "fleet/link/config.tlv: tgi: stored 100, outside its bounds 1 to 15\n")
        << "a link named on the command line is followed";
    // A folder without a file is passed over inside a tree, but a tree with none at all is
    // trouble, named once for its top.
    std::filesystem::create_directory(dir / "bare");
    run = tlvfile(dir, {"check", "-r", "bare"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "tlvfile: bare: no config.tlv in this folder or below\n");
}

TEST(TlvfileFolders, ShowOfATreeHeadsEachFileAndGivesOneJsonArray) {
    TempDir dir;
    for (const char* folder : {"fleet", "fleet/a", "fleet/b"}) std::filesystem::create_directory(dir / folder);
    dir.write("fleet/a/config.tlv", default_record());
    dir.write("fleet/b/CONFIG.TLV", out_of_bounds());

    ProgramRun run = tlvfile(dir, {"show", "-r", "fleet", "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(run.out);
    ASSERT_TRUE(json.is_array()) << run.out;
    ASSERT_EQ(json.size(), 2u);
    // ordered_json keeps the keys as printed, so begin() is the first key of the object; plain
    // nlohmann::json would sort them.
    EXPECT_EQ(json[0].begin().key(), "file");
    EXPECT_EQ(json[0]["file"], "fleet/a/config.tlv");
    EXPECT_EQ(json[1]["file"], "fleet/b/CONFIG.TLV");
    EXPECT_EQ(json[1]["tgi"], 100);
    EXPECT_EQ(json[1]["out_of_bounds"], nlohmann::json::array({"tgi"}));

    // fleet/b is now a folder without a file, which a tree passes over; the -f run below names the
    // same folder and gets fault 53 and status 2.
    std::filesystem::remove(dir / "fleet" / "b" / "CONFIG.TLV");
    run = tlvfile(dir, {"show", "-r", "fleet", "--json"});
    EXPECT_EQ(nlohmann::ordered_json::parse(run.out).size(), 1u) << "a tree gives an array whatever it holds";

    run = tlvfile(dir, {"show", "-f", "fleet/a", "-f", "fleet/b"});
    EXPECT_EQ(run.status, 2);
    // The inner find ends the first line and the outer one the second, so the heading and the
    // first parameter are compared, with the password masked.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n', run.out.find('\n') + 1) + 1),
              "fleet/a/config.tlv:\n"
              " 1  SYSTEM password        [******]  6 characters, no blanks\n");
    EXPECT_EQ(run.err, "tlvfile: fleet/b/config.tlv: fault 53 (file not found)\n");
}

// A folder below a path longer than the system takes whole is a folder like any other: named
// with -f or on its own, as a tree, written by set, and a tree walked down to it from its top.
TEST(TlvfileFolders, AFolderBelowAPathLongerThanPathMaxIsAFolderLikeAnyOther) {
    TempDir dir;
    std::filesystem::create_directory(dir / "top");
    const testing::DeepFolder deep(dir / "top");
    ASSERT_TRUE(deep.made());
    // If the path were short enough for the system, everything below would pass without testing a
    // long one.
    ASSERT_GT(deep.path().native().size(), static_cast<std::size_t>(PATH_MAX));
    deep.write("CONFIG.TLV", out_of_bounds());
    const std::string folder = deep.path().string();
    // lexically_relative works on the text alone; std::filesystem::relative would ask the system
    // about a path it refuses.
    const std::string below_top = deep.path().lexically_relative(dir / "top").string();
    const std::string broken = ": tgi: stored 100, outside its bounds 1 to 15\n";

    struct Case {
        std::vector<std::string> arguments;
        std::string out;  // "" for show, looked at by its TGI line
        bool from_top = false;
    };
    // The path is printed as it was given: a dot gives ./ in front, -r alone gives nothing, and a
    // slash at the end of the folder is not doubled.
    const std::vector<Case> cases = {
        {{"show", "-f", folder}, ""},
        {{"show", folder}, ""},
        {{"check", "-f", folder}, folder + "/CONFIG.TLV" + broken},
        {{"check", folder + "/"}, folder + "/CONFIG.TLV" + broken},
        {{"check", "-r", folder}, folder + "/CONFIG.TLV" + broken},
        {{"check", "-r", "top"}, "top/" + below_top + "/CONFIG.TLV" + broken},
        {{"check", "-r", "."}, "./" + below_top + "/CONFIG.TLV" + broken, true},
        {{"check", "-r"}, below_top + "/CONFIG.TLV" + broken, true},
    };
    for (const Case& one : cases) {
        const std::string what = one.arguments[0] + " " + one.arguments[1] + (one.from_top ? " from the top" : "");
        // The last argument is the folder the program starts in: top is found from dir, while the
        // dot and -r alone have to start inside top.
        const ProgramRun run = testing::run_program(TLVFILE_PROGRAM, one.arguments,
                                                    one.from_top ? dir / "top" : dir.path());
        EXPECT_EQ(run.err, "") << what;
        if (one.out.empty()) {
            EXPECT_EQ(run.status, 0) << what;
            EXPECT_NE(run.out.find("out of bounds, stored 100"), std::string::npos) << what << ": " << run.out;
        } else {
            EXPECT_EQ(run.status, 1) << what;
            EXPECT_EQ(run.out, one.out) << what;
        }
    }

    // set comes after the loop because the cases need the stored 100, which it replaces by 6.
    ProgramRun run = tlvfile(dir, {"set", "-f", folder, "tgi=6"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(deep.read("CONFIG.TLV").substr(12, 2), std::string("\x06\0", 2)) << "the stored spelling written";
    EXPECT_EQ(deep.read("config.tlv"), "") << "no second file";
    run = tlvfile(dir, {"get", "-f", folder, "tgi"});
    EXPECT_EQ(run.out, "6\n") << run.err;
}

}  // namespace
}  // namespace tlv
