// `set --json` and `new --json` through the built program: the object show --json prints,
// written back, gives the same bytes; numbers in JSON are the stored numbers, on the
// command line Info in RQR stays hexadecimal; what is refused writes nothing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/defaults.hpp"
#include "support/program_run.hpp"
#include "support/pseudo_terminal.hpp"
#include "support/record_offsets.hpp"
#include "support/temp_dir.hpp"
#include "support/tlvfile_run.hpp"

namespace tlv {
namespace {

using testing::ProgramRun;
using testing::TempDir;
using testing::record_with;
using testing::tlvfile;
using testing::tlvfile_given;
using testing::default_record;

// Each record goes through show and back twice: onto itself, where each value equals the stored
// one, and onto a file of defaults, where values that differ have to keep the rules of the screen.
TEST(TlvfileJson, ShowThenSetGivesTheSameBytes) {
    struct Case {
        const char* what;
        std::string record;
        bool good;  // within every rule: written onto a file of defaults as well
    };
    const Case cases[] = {
        {"defaults", default_record(), true},
        {"every lower bound",
         record_with({{"language", 0}, {"sync", 0}, {"emergency_timer", 0}, {"tgi", 1}, {"tgg", 1}, {"nt", 103},
                      {"ta", 1}, {"nv", 1}, {"nv_time_share", 1}, {"nx1_time_share", 0}, {"nx2_time_share", 0},
                      {"nc1_time_share", 0}, {"nc2_time_share", 0}, {"info_rqr", 0}, {"com_port", 1}},
                     "A-Z09!"),
         true},
        {"every upper bound",
         record_with({{"language", 7}, {"sync", 1}, {"emergency_timer", 255}, {"tgi", 15}, {"tgg", 30},
                      {"nt", 1236}, {"ta", 120}, {"nv", 15}, {"nv_time_share", 15}, {"nx1_time_share", 255},
                      {"nx2_time_share", 255}, {"nc1_time_share", 255}, {"nc2_time_share", 255},
                      {"info_rqr", 0x7FFF}, {"com_port", 4}},
                     "\x8e\x99\x9a\xe1~~"),
         true},
        {"Info in RQR 012C", record_with({{"info_rqr", 0x012C}}), true},
        {"Info in RQR 0300", record_with({{"info_rqr", 0x0300}}), true},
        // Values no screen writes: kept as they are when they come back unchanged.
        {"out of bounds",
         record_with({{"tgi", 100}, {"nt", -5}, {"info_rqr", 0x8000}, {"com_port", 0}}, std::string("AB \0\x01\xff", 6)),
         false},
        {"Info in RQR FFFF", record_with({{"info_rqr", 0xFFFF}}), false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("original.tlv", c.record);
        // Without --show-password the password comes out masked, and its bytes could not be given
        // back.
        const ProgramRun shown = tlvfile(dir, {"show", "--json", "--show-password", "original.tlv"});
        ASSERT_EQ(shown.status, 0) << c.what << ": " << shown.err;
        dir.write("values.json", shown.out);

        // Onto the same file: always taken, nothing changes.
        ProgramRun set = tlvfile(dir, {"set", "-f", "original.tlv", "--json", "values.json"});
        EXPECT_EQ(set.status, 0) << c.what << ": " << set.err;
        // Values equal to the stored ones are not held against their bounds, so TGI 100 and
        // com_port 0 pass here. The message goes to the error output although the status is 0.
        EXPECT_EQ(set.err, "tlvfile: original.tlv: unchanged\n") << c.what;
        EXPECT_EQ(dir.read("original.tlv"), c.record) << c.what;

        // Onto a file of defaults: the same 36 bytes, for a file that keeps every rule.
        dir.write("copy.tlv", default_record());
        set = tlvfile(dir, {"set", "-f", "copy.tlv", "--json", "values.json", "-q"});
        // A bad record is refused as a whole: TGI 100 is not the 5 in the copy, so its bounds
        // apply, the status is 1 and the copy keeps all its defaults.
        EXPECT_EQ(set.status, c.good ? 0 : 1) << c.what << ": " << set.err;
        EXPECT_EQ(dir.read("copy.tlv"), c.good ? c.record : default_record()) << c.what;
    }
}

TEST(TlvfileJson, TheNumberIsTheStoredOneWhereTheCommandLineIsHexadecimal) {
    TempDir dir;
    dir.write("config.tlv", default_record());
    // No -f is given, so the file is config.tlv in the folder the program runs in. The text 300 is
    // read as hexadecimal, 0300, which is 768.
    ProgramRun run = tlvfile(dir, {"set", "info_rqr=300"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(dir.read("config.tlv"), record_with({{"info_rqr", 0x0300}})) << "info_rqr=300 is 0300, as the screen takes it";
    EXPECT_EQ(tlvfile(dir, {"get", "info_rqr"}).out, "0300\n");

    // The JSON number 300 is decimal: 1 * 256 + 44, which is stored as 012C.
    run = tlvfile_given(dir, {"set", "--json", "-"}, R"({"info_rqr": 300})");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(dir.read("config.tlv"), record_with({{"info_rqr", 0x012C}})) << "\"info_rqr\": 300 is 012C";
    EXPECT_EQ(tlvfile(dir, {"get", "info_rqr"}).out, "012C\n");
    // get --json prints the stored number in decimal again, so what it gives can go back through
    // set --json unchanged.
    EXPECT_EQ(nlohmann::json::parse(tlvfile(dir, {"get", "--json", "info_rqr"}).out)["info_rqr"], 300);
}

TEST(TlvfileJson, WhatIsRefusedIsNamedAndNothingIsWritten) {
    struct Case {
        // This is a std::string and not a pointer to characters because one case holds a NUL in
        // the middle that has to reach the program.
        std::string json;
        // The status is 1 when the document can be read but a key or value is refused, 2 when it
        // cannot be used at all.
        int status;
        std::string err;
    };
    // Two ranges apply in turn. The stored range is what the file can hold: info_rqr takes 0 to
    // 65535, so -1 fails it and 32768 passes. The screen's rule comes next and refuses 32768,
    // because 7FFF is 32767. The size limit is tested one past its edge, with 65537 blanks. The
    // NUL case counts 9 characters, the NUL and 5 more, 15 in all. The escape character in a key
    // is printed as \x1b, not as the raw byte.
    const Case cases[] = {
        // Keys, types and stored ranges: refused before the file is read.
        {R"({"bogus": 1, "tgi": 3})", 1, "tlvfile: standard input: bogus: no parameter has this short name\n"},
        {R"({"TGI": 3})", 1, "tlvfile: standard input: TGI: no parameter has this short name\n"},
        {R"({"tgi": "3"})", 1, "tlvfile: standard input: tgi: takes a number\n"},
        {R"({"tgi": null})", 1, "tlvfile: standard input: tgi: takes a number\n"},
        {R"({"tgi": true})", 1, "tlvfile: standard input: tgi: takes a number\n"},
        {R"({"tgi": 3.5})", 1, "tlvfile: standard input: tgi: takes a whole number, not 3.5\n"},
        {R"({"password": 123456})", 1, "tlvfile: standard input: password: takes a string\n"},
        {R"({"nt": 32768})", 1, "tlvfile: standard input: nt: takes a stored number, -32768 to 32767, not 32768\n"},
        {R"({"info_rqr": -1})", 1, "tlvfile: standard input: info_rqr: takes a stored number, 0 to 65535, not -1\n"},
        {R"({"info_rqr": 1e30})", 1,
         "tlvfile: standard input: info_rqr: takes a stored number, 0 to 65535, not 1e30\n"},
        {"{\"\\u001b]0;X\": 1}", 1, "tlvfile: standard input: \\x1b]0;X: no parameter has this short name\n"},
        // The rules of the screen, for a value the file does not hold.
        {R"({"tgi": 16, "nt": 0})", 1,
         "tlvfile: standard input: tgi 16: Entry must be in the range  1 and 15\n"
         "tlvfile: standard input: nt 0: Entry must be in the range  103 and 1236\n"},
        {R"({"info_rqr": 32768})", 1, "tlvfile: standard input: info_rqr 32768: Hex value max is 7FFF\n"},
        {R"({"password": "ab cde"})", 1,
         "tlvfile: standard input: password: PASSWORD must have 6 characters with NO spaces\n"},
        {R"({"password": "\u263aabcde"})", 1,
         "tlvfile: standard input: password: takes only characters that can be typed: U+263A is code page 437's "
         "picture of a control character\n"},
        // A document that cannot be used at all.
        {"{\"tgi\": 3", 2,
         "tlvfile: standard input: not JSON: [json.exception.parse_error.101] parse error at line 1, column 10: "
         "syntax error while parsing object - unexpected end of input; expected '}'\n"},
        {R"([{"tgi": 3}])", 2, "tlvfile: standard input: not one JSON object of values\n"},
        // Numbers exactly: one past any range, or too small to hold, is its key's.
        {R"({"tgi": 1e400})", 1, "tlvfile: standard input: tgi: takes a stored number, -32768 to 32767, not 1e400\n"},
        {R"({"language": 1e-400})", 1, "tlvfile: standard input: language: takes a whole number, not 1e-400\n"},
        {R"({"tgi": 0.5})", 1, "tlvfile: standard input: tgi: takes a whole number, not 0.5\n"},
        {R"({"tgi": 6, "tgi": 7})", 1, "tlvfile: standard input: tgi: given more than once\n"},
        {std::string("{\"tgi\":6}\0junk{", 15), 2, "tlvfile: standard input: not JSON: it holds a NUL byte\n"},
        {std::string(64 * 1024 + 1, ' '), 2,
         "tlvfile: standard input: more than 65536 bytes, too large for the values of one record\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("config.tlv", default_record());
        const ProgramRun run = tlvfile_given(dir, {"set", "--json", "-"}, c.json);
        EXPECT_EQ(run.status, c.status) << c.json;
        EXPECT_EQ(run.err, c.err) << c.json;
        // The first case has a valid tgi beside the bad key, and even that is not written: one
        // refusal stops the whole document.
        EXPECT_EQ(dir.read("config.tlv"), default_record()) << c.json;
    }
    // This folder has no config.tlv to begin with, so its absence afterwards shows that new
    // stopped before it created one.
    TempDir dir;
    const ProgramRun run = tlvfile(dir, {"new", "--json", "missing.json"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "tlvfile: missing.json: cannot be read: No such file or directory\n");
    EXPECT_FALSE(dir.exists("config.tlv"));
    // A folder exists but holds no document, so it gets a message of its own and not the one for a
    // missing file.
    std::filesystem::create_directory(dir / "folder.json");
    const ProgramRun folder = tlvfile(dir, {"new", "--json", "folder.json"});
    EXPECT_EQ(folder.status, 2);
    EXPECT_EQ(folder.err, "tlvfile: folder.json: cannot be read: a folder, not a JSON document\n");
    EXPECT_FALSE(dir.exists("config.tlv"));
}

TEST(TlvfileJson, NewTakesTheObjectWithTheDefaultsForTheRestAndArgumentsWin) {
    TempDir dir;
    // The keys file and out_of_bounds, which show prints, are taken without complaint and without
    // effect, so a shown object can be used as it is; x is not even a parameter's name.
    dir.write("values.json", R"({"file": "elsewhere.tlv", "tgi": 12, "info_rqr": 300, "out_of_bounds": ["x"]})");
    ProgramRun run = tlvfile(dir, {"new", "--json", "values.json", "nt=200"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(dir.read("config.tlv"), record_with({{"tgi", 12}, {"info_rqr", 0x012C}, {"nt", 200}}));
    EXPECT_FALSE(dir.exists("elsewhere.tlv")) << "the object's file is not where it is written";

    // This run builds on the file new has just written. nt is in neither the object nor the
    // arguments, so set keeps the stored 200, where new would use the default.
    run = tlvfile(dir, {"set", "--json", "values.json", "tgi=3"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(dir.read("config.tlv"), record_with({{"tgi", 3}, {"info_rqr", 0x012C}, {"nt", 200}})) << "the argument wins";

    // A new record has no stored values: a value outside its bounds is refused there.
    dir.write("outside.json", R"({"tgi": 100})");
    run = tlvfile(dir, {"new", "-f", "other.tlv", "--json", "outside.json"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tlvfile: outside.json: tgi 100: Entry must be in the range  1 and 15\n");
    EXPECT_FALSE(dir.exists("other.tlv"));

    // The password from the object; the setting is not even read then.
    run = tlvfile_given(dir, {"new", "-f", "p.tlv", "--json", "-"}, R"({"password": "radio1"})");
    EXPECT_EQ(run.status, 0) << run.err;
    // The password is stored in capitals: radio1 becomes RADIO1.
    EXPECT_EQ(dir.read("p.tlv"), record_with({}, "RADIO1"));
}

// Nobody types a document at a terminal: a terminal on standard input is refused at once,
// without waiting for input.
TEST(TlvfileJson, ATerminalOnStandardInputIsRefusedAtOnce) {
    for (const std::string command : {"set", "new"}) {
        TempDir dir;
        // set needs a file to work on and new must find none, which is why the last check expects
        // config.tlv only for set.
        if (command == "set") dir.write("config.tlv", default_record());
        testing::PseudoTerminal terminal({{TLVFILE_PROGRAM, command, "--json", "-"}, {}, 25, 80, dir.path().string(), {}});
        const int status = terminal.wait_for_exit(5000);
        // Here -1 means the wait ran out, and the macros below have nothing to decode then.
        ASSERT_NE(status, -1) << command << ": still waiting for input";
        // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is asked first.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << command;
        // The text is searched for and not compared whole, as a terminal may change line ends in
        // what the program prints.
        EXPECT_NE(terminal.output().find("tlvfile: standard input: a terminal, not a JSON document"), std::string::npos)
            << terminal.output();
        EXPECT_EQ(dir.exists("config.tlv"), command == "set") << command;
    }
}

}  // namespace
}  // namespace tlv
