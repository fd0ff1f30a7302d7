// The JSON Lines of show written without building the object: the same bytes as nlohmann's
// compact dump of it, for every byte a name may hold and for names that are not UTF-8.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/defaults.hpp"
#include "support/program_run.hpp"
#include "support/record_offsets.hpp"
#include "support/temp_dir.hpp"
#include "support/tlvfile_run.hpp"
#include "tlvfile/json_line.hpp"
#include "tlvfile/json_text.hpp"

namespace tlv {
namespace {

using testing::ProgramRun;
using testing::TempDir;
using testing::record_with;
using testing::tlvfile;

std::string dumped(const nlohmann::ordered_json& value) { return json_line_text(value); }

std::string written(const std::string& text) {
    std::string out;
    put_json_string(out, text);
    return out;
}

TEST(JsonLine, EveryByteOfATextIsWrittenAsTheDumpWritesIt) {
    // Up to 7F each byte is a whole UTF-8 character; from 80 on a byte alone is not, so longer
    // characters follow in the second loop. The letters on both sides show that a NUL or a control
    // character does not cut the text.
    for (int byte = 0; byte < 0x80; ++byte) {
        const std::string text = std::string("a") + static_cast<char>(byte) + "z";
        EXPECT_EQ(written(text), dumped(text)) << "byte " << byte;
    }
    for (const std::string text : {"", "\xc3\xa9t\xc3\xa9", "\xe2\x82\xac 5", "\xf0\x9d\x84\x9e", "\"\\\"", "\x7f\x1f\n"}) {
        EXPECT_EQ(written(text), dumped(text)) << text;
    }
}

TEST(JsonLine, AnObjectIsTheDumpOfTheSameObject) {
    std::string out;
    // The members are compared in the order of the calls, and the object is complete only after
    // close, so out is read after it.
    JsonLine line(out);
    line.text("file", "a \"b\"");
    line.number("nt", -5);
    line.number("info_rqr", 65535);
    const std::vector<std::string_view> none;
    const std::vector<std::string_view> two{"tgi", "nt"};
    line.texts("empty", none);
    line.texts("out_of_bounds", two);
    line.close();
    // array() is written out because an empty pair of braces would not make an empty array.
    const nlohmann::ordered_json object = {
        {"file", "a \"b\""}, {"nt", -5}, {"info_rqr", 65535}, {"empty", nlohmann::ordered_json::array()},
        {"out_of_bounds", {"tgi", "nt"}}};
    EXPECT_EQ(out, dumped(object));
}

// Through the program: each line of --json-lines is the one object --json prints, compact.
TEST(JsonLine, ShowsLinesAreTheObjectsShowPrints) {
    const std::string names[] = {"plain.tlv", "quote\" and \\.tlv", "tab\tand\x01.tlv", "del\x7f.tlv",
                                 "\xc3\xa9t\xc3\xa9.tlv", "not utf-8 \xff\xfe.tlv"};
    // The second record holds a NUL in its password, so the length 6 is given; without it the text
    // would end after the blank.
    const std::string records[] = {
        testing::default_record(),
        record_with({{"tgi", 100}, {"nt", -5}, {"info_rqr", 0x8000}, {"com_port", 0}}, std::string("AB \0\x01\xff", 6)),
    };
    for (const std::string& record : records) {
        for (const std::string& name : names) {
            TempDir dir;
            dir.write(name, record);
            // Masked and shown passwords are both tried, which makes 2 records by 6 names by 2, 24
            // pairs of runs.
            for (const bool password : {false, true}) {
                std::vector<std::string> one{"show", "--json"};
                std::vector<std::string> lines{"show", "--json-lines"};
                if (password) {
                    one.push_back("--show-password");
                    lines.push_back("--show-password");
                }
                one.push_back(name);
                lines.push_back(name);
                const ProgramRun object = tlvfile(dir, one);
                const ProgramRun line = tlvfile(dir, lines);
                ASSERT_EQ(object.status, line.status) << name;
                // Parsing into ordered_json keeps the keys in the order printed, so the compact
                // dump can match byte for byte. The added newline makes it exactly one line.
                EXPECT_EQ(line.out, dumped(nlohmann::ordered_json::parse(object.out)) + "\n") << name;
            }
        }
    }
}

}  // namespace
}  // namespace tlv
