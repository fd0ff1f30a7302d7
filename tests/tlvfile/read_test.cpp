// `tlvfile show` and `tlvfile check` through the built program: what they print for good,
// out-of-bounds, short and long files, and the JSON that `set` takes back.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "model/catalogue.hpp"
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

// The default record with TGI 100 and Info in RQR 8000: two values outside their bounds.
std::string two_out_of_bounds() {
    // Both values are two bytes long, low byte first: 64 00 at offset 12 reads as 100, and 00 80
    // at offset 32 as hexadecimal 8000. Each replacement is as long as what it replaces, so the
    // record keeps its length and draws no message about it.
    std::string record = default_record();
    // The count of 2 is needed because the literals hold zero bytes: without it this string would
    // end after one byte, and the next would be empty, shifting whatever follows in the record.
    record.replace(12, 2, std::string("\x64\0", 2));
    record.replace(32, 2, std::string("\0\x80", 2));
    return record;
}

// Puts a password, in its scrambled form, over the first six bytes. The scrambled form must be six
// bytes too, or the values behind it move. The record is taken by value, so the caller's own stays
// as it was.
std::string with_password(std::string record, std::string password) {
    return record.replace(0, 6, testing::scrambled(password));
}

// Each case fixes the whole output and the status: 0 where no rule is broken, even if a length
// message is printed, and 1 where a value breaks its bounds or the password its rule.
TEST(TlvfileCheck, GoodOutOfBoundsShortAndLongFiles) {
    struct Case {
        const char* what;
        std::string bytes;
        int status;
        std::string out;
    };
    // In the short case the lost bytes count as zeros, so com_port and nv_time_share, whose lowest
    // value is 1, are reported, while lost values that may be 0 pass in silence. The long case is
    // 36 + 64 = 100 bytes. The literal for byte 255 is split because D and E are hexadecimal
    // digits and would otherwise be taken into the \xff escape.
    const Case cases[] = {
        {"good", default_record(), 0, "config.tlv: ok\n"},
        {"two out of bounds", two_out_of_bounds(), 1,
         "config.tlv: tgi: stored 100, outside its bounds 1 to 15\n"
         "config.tlv: info_rqr: stored 8000, outside its bounds 0000 to 7FFF\n"},
        {"password with a blank", with_password(default_record(), "AB CDE"), 1,
         "config.tlv: password: PASSWORD must have 6 characters with NO spaces\n"},
        // Bytes that show blank break the rule as a blank does: 0, and 255 (a no-break space).
        {"password with a zero byte", with_password(default_record(), std::string("ABC\0DE", 6)), 1,
         "config.tlv: password: PASSWORD must have 6 characters with NO spaces\n"},
        {"password with byte 255", with_password(default_record(), "ABC\xff" "DE"), 1,
         "config.tlv: password: PASSWORD must have 6 characters with NO spaces\n"},
        {"short: 21 bytes, the rest zeros", default_record().substr(0, 21), 1,
         "config.tlv: 21 bytes long, not 36: read as tlvconfig reads it, the missing bytes as zeros\n"
         "config.tlv: com_port: stored 0, outside its bounds 1 to 4\n"
         "config.tlv: nv_time_share: stored 0, outside its bounds 1 to 15\n"},
        {"long: the length alone changes nothing", default_record() + std::string(64, 'x'), 0,
         "config.tlv: 100 bytes long, not 36: only its first 36 bytes are read\n"
         "config.tlv: ok\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("config.tlv", c.bytes);
        const ProgramRun run = tlvfile(dir, {"check"});
        EXPECT_EQ(run.status, c.status) << c.what;
        EXPECT_EQ(run.out, c.out) << c.what;
        EXPECT_EQ(run.err, "") << c.what;
        EXPECT_EQ(dir.read("config.tlv"), c.bytes) << c.what << ": check only reads";
    }
}

// A file whose size says 0 but that gives bytes on reading (the files of /proc) is described by
// what the reading found, not as empty.
TEST(TlvfileCheck, AFileWhoseSizeAndBytesDisagreeIsDescribedByWhatWasRead) {
    // The folder is only a place to run in; the files checked are named by absolute paths.
    TempDir dir;
    struct Case {
        const char* file;
        std::string first_line;
    };
    const Case cases[] = {
        {"/proc/self/oom_score_adj",  // "0" and a new line
         "its size says 0 bytes, but reading gave 2: read as tlvconfig reads it, the missing bytes as zeros"},
        {"/proc/self/status", "its size says 0 bytes, but reading gave 36 or more: only its first 36 bytes are read"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = tlvfile(dir, {"check", "-f", c.file});
        // Only the first line is compared, since the lines after it depend on what the bytes
        // happen to hold when read as a record.
        EXPECT_EQ(run.out.substr(0, run.out.find('\n')), std::string(c.file) + ": " + c.first_line) << run.out;
        EXPECT_EQ(run.out.find("0 bytes long"), std::string::npos) << run.out;
    }
}

TEST(TlvfileCheck, EveryFileIsCheckedAndOneThatCannotBeReadCounts) {
    TempDir dir;
    dir.write("good.tlv", default_record());
    dir.write("bad.tlv", two_out_of_bounds());
    // The unreadable file stands between a good and a bad one, which shows two things: the files
    // after it are still checked, and the 1 that bad.tlv alone would give does not replace the 2.
    ProgramRun run = tlvfile(dir, {"check", "-f", "good.tlv", "-f", "missing.tlv", "--file", "bad.tlv"});
    EXPECT_EQ(run.status, 2) << "a file that cannot be read is trouble, over a broken rule";
    EXPECT_EQ(run.out,
              "good.tlv: ok\n"
              "bad.tlv: tgi: stored 100, outside its bounds 1 to 15\n"
              "bad.tlv: info_rqr: stored 8000, outside its bounds 0000 to 7FFF\n");
    EXPECT_EQ(run.err, "tlvfile: missing.tlv: fault 53 (file not found)\n");
    // Checking a name that does not exist must not create the file.
    EXPECT_FALSE(dir.exists("missing.tlv"));

    run = tlvfile(dir, {"check", "-f", "good.tlv", "-f", "good.tlv"});
    EXPECT_EQ(run.status, 0);
}

// The whole listing is compared, blanks included. TGI 100 does not fit its field of two, so the
// brackets hold its last two digits, 00, and the mark at the end gives the stored number in full.
TEST(TlvfileShow, ListsTheValuesAsTheScreenShowsThemAndMarksThoseOutOfBounds) {
    TempDir dir;
    dir.write("config.tlv", two_out_of_bounds());
    const ProgramRun run = tlvfile(dir, {"show"});
    EXPECT_EQ(run.status, 0) << "showing is no check";
    EXPECT_EQ(run.out,
              " 1  SYSTEM password        [******]  6 characters, no blanks\n"
              " 2  Language               [0]       0 to 7\n"
              " 3  Control Channel SYNC   [0]       0 to 1\n"
              " 4  Emergency Call Timer   [ 60]     0 to 255\n"
              " 5  Com Port (COM1,2,3,4)  [1]       1 to 4\n"
              " 6  TGI                    [00]      1 to 15       * out of bounds, stored 100\n"
              " 7  TGG                    [ 9]      1 to 30\n"
              " 8  NT                     [ 103]    103 to 1236\n"
              " 9  TA                     [ 60]     1 to 120\n"
              "10  NV                     [ 1]      1 to 15\n"
              "11  NV  Time Share         [ 1]      1 to 15\n"
              "12  NX1 Time Share         [ 50]     0 to 255\n"
              "13  NX2 Time Share         [ 50]     0 to 255\n"
              "14  NC1 Time Share         [ 60]     0 to 255\n"
              "15  NC2 Time Share         [ 60]     0 to 255\n"
              "16  Info in RQR (hex)      [8000]    0000 to 7FFF  * out of bounds, stored 8000\n");

    // A value shorter than its field fills the field's brackets as the screen draws them.
    for (const auto& [nt, line] : {std::pair<std::string, std::string>{{"\0\0", 2}, "[ 0  ]    103 to 1236   * out of bounds, stored 0"},
                                   {{"\x32\0", 2}, "[ 50 ]    103 to 1236   * out of bounds, stored 50"}}) {
        std::string record = default_record();
        // NT lies at offset 16, low byte first, so 32 00 is 50. Both values are below the lowest
        // bound, 103, and so carry the mark as well.
        record.replace(16, 2, nt);
        dir.write("config.tlv", record);
        const ProgramRun short_value = tlvfile(dir, {"show"});
        // The line breaks at both ends of the search text make it match a whole line, so nothing
        // may follow the mark.
        EXPECT_NE(short_value.out.find("\n 8  NT                     " + line + "\n"), std::string::npos) << short_value.out;
    }

    // The password holds a zero byte, byte 1, a blank and byte E1 (hexadecimal). The cut to 30
    // bytes makes the length message come first, above the listing.
    dir.write("config.tlv", with_password(default_record(), std::string("A\0\x01 \xe1z", 6)).substr(0, 30));
    const ProgramRun shown = tlvfile(dir, {"show", "--show-password"});
    // The inner find gives the end of the first line and the outer one the end of the second, so
    // two lines are compared. The zero byte shows as a blank, byte 1 as a smiling face and E1 as a
    // sharp s, both in UTF-8.
    EXPECT_EQ(shown.out.substr(0, shown.out.find('\n', shown.out.find('\n') + 1) + 1),
              "config.tlv: 30 bytes long, not 36: read as tlvconfig reads it, the missing bytes as zeros\n"
              " 1  SYSTEM password        [A \xe2\x98\xba \xc3\x9fz]  6 characters, no blanks  * breaks the password rule\n");
}

TEST(TlvfileShow, JsonHoldsTheStoredNumbersAndNamesThoseOutOfBounds) {
    TempDir dir;
    dir.write("config.tlv", with_password(two_out_of_bounds(), std::string("A\0\x01 \xe1z", 6)));
    ProgramRun run = tlvfile(dir, {"show", "--json"});
    EXPECT_EQ(run.status, 0);
    // The ordered kind of JSON keeps the keys as they were printed; the plain kind would sort
    // them, and the comparison of their order below would mean nothing.
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(run.out);
    std::vector<std::string> keys;
    for (const auto& item : json.items()) keys.push_back(item.key());
    std::vector<std::string> expected_keys{"file"};
    // Starts at 2 because parameter 1 is the password, which is left out unless asked for.
    for (int p = 2; p <= parameter_count; ++p) expected_keys.emplace_back(parameter(p).short_name);
    expected_keys.emplace_back("out_of_bounds");
    EXPECT_EQ(keys, expected_keys) << "no password without --show-password";
    EXPECT_EQ(json["file"], "config.tlv");
    EXPECT_EQ(json["tgi"], 100);
    // Read as a signed 16-bit number, the same bytes would give -32768.
    EXPECT_EQ(json["info_rqr"], 32768) << "the 16-bit pattern";
    EXPECT_EQ(json["nt"], 103);
    // The password stored here breaks its rule too, but the list does not name it.
    EXPECT_EQ(json["out_of_bounds"], nlohmann::json::array({"tgi", "info_rqr"}));

    run = tlvfile(dir, {"show", "--json", "--show-password"});
    json = nlohmann::ordered_json::parse(run.out);
    // The password comes second, directly after the file name.
    EXPECT_EQ(std::next(json.begin()).key(), "password");
    // Nine bytes: one each for A, the zero byte, the blank and z, three for the face and two for
    // the sharp s. The listing shows the zero byte as a blank; the JSON keeps the two apart.
    EXPECT_EQ(json["password"], std::string("A\0\xe2\x98\xba \xc3\x9fz", 9)) << "byte 0 as U+0000";
}

TEST(TlvfileShow, JsonValuesWrittenBackWithSetGiveTheSameBytes) {
    TempDir dir;
    // The password has six characters but seven bytes in UTF-8, so this also tests that characters
    // are counted, not bytes.
    const std::vector<std::string> values{
        "password=r4d!o\xc3\xa9", "language=6", "sync=1", "emergency_timer=254", "com_port=3", "tgi=14",
        "tgg=29", "nt=1234", "ta=119", "nv=13", "nv_time_share=12", "nx1_time_share=0",
        "nx2_time_share=255", "nc1_time_share=7", "nc2_time_share=99", "info_rqr=7abc"};
    std::vector<std::string> arguments{"new", "-f", "original.tlv"};
    arguments.insert(arguments.end(), values.begin(), values.end());
    ASSERT_EQ(tlvfile(dir, arguments).status, 0);
    const ProgramRun shown = tlvfile(dir, {"show", "-f", "original.tlv", "--json", "--show-password"});
    // The plain kind of JSON will do here, as values are looked up by name. On a constant object
    // the key must exist, which is why the password has to be shown.
    const nlohmann::json json = nlohmann::json::parse(shown.out);

    std::vector<std::string> written_back{"set", "-f", "copy.tlv"};
    for (int p = 1; p <= parameter_count; ++p) {
        const std::string name(parameter(p).short_name);
        std::string value;
        if (p == 1) {
            value = json[name].get<std::string>();
        } else if (parameter(p).kind == Kind::hexadecimal) {
            // Room enough for a 16-bit value: four digits and the ending zero. The JSON gives this
            // value as a number, but set reads it as hexadecimal, so 31420 has to go back as 7ABC.
            char hex[8];
            std::snprintf(hex, sizeof hex, "%X", json[name].get<unsigned>());
            value = hex;
        } else {
            value = std::to_string(json[name].get<int>());
        }
        written_back.push_back(name + "=" + value);
    }
    // The copy starts with the default values, so a value that set failed to carry over would stay
    // at its default and show as a difference.
    ASSERT_EQ(tlvfile(dir, {"new", "-f", "copy.tlv"}).status, 0);
    const ProgramRun set = tlvfile(dir, written_back);
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(dir.read("copy.tlv"), dir.read("original.tlv"));
    // Guards the comparison above, which would also hold if both files had kept the defaults.
    EXPECT_NE(dir.read("copy.tlv"), default_record());
}

}  // namespace
}  // namespace tlv
