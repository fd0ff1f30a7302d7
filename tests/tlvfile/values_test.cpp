// The given values in the process, without a file: NAME=VALUE arguments and JSON documents,
// each case with the number or text it stores, or the line that refuses it.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "config_file/config_record.hpp"
#include "support/defaults.hpp"
#include "tlvfile/assignments.hpp"
#include "tlvfile/given_values.hpp"
#include "tlvfile/json_values.hpp"
#include "tlvfile/write_plan.hpp"

namespace tlv {
namespace {

// One row of the tables for arguments and for JSON values. The value of p picks what is compared:
// 0 compares the refusal line only, 1 the password text, and any other p the number, so the
// remaining fields of a row are fillers that no check reads.
struct Case {
    std::string given;
    int p = 0;                 // the parameter taken, or 0 when refused
    std::int16_t number = 0;   // what it stores (a number)
    std::string password;      // what it stores (the password)
    std::string problem;       // the line that refuses it
};

TEST(Assignments, EachArgumentIsTakenAsTheScreenTakesItOrRefusedWithItsLine) {
    // The same digits store differently by parameter: info_rqr reads hexadecimal with or without
    // 0x, so 12c stores 300, while nt=0103 is decimal with its leading zero dropped and stores
    // 103. Length is judged apart from range: tgi=123 is refused for its three digits, tgi=16 for
    // its value. The password's refusal names the parameter without repeating the text given,
    // unlike the other refusals.
    const Case cases[] = {
        {"tgi=15", 6, 15, "", ""},
        {"TGI=3", 6, 3, "", ""},
        {"6=7", 6, 7, "", ""},
        {"info_rqr=12c", 16, 0x012C, "", ""},
        {"info_rqr=0x7FFF", 16, 0x7FFF, "", ""},
        {"nt=0103", 8, 103, "", ""},
        {"emergency_timer=0", 4, 0, "", ""},
        {"password=radio1", 1, 0, "RADIO1", ""},
        {"tgi=16", 0, 0, "", "tgi=16: Entry must be in the range  1 and 15"},
        {"info_rqr=8000", 0, 0, "", "info_rqr=8000: Hex value max is 7FFF"},
        {"tgi=", 0, 0, "", "tgi=: an empty value is not taken"},
        {"tgi=-1", 0, 0, "", "tgi=-1: takes the digits 0 to 9 only"},
        {"tgi=123", 0, 0, "", "tgi=123: takes at most 2 digits"},
        {"password=ab cde", 0, 0, "", "password: PASSWORD must have 6 characters with NO spaces"},
        {"bogus=1", 0, 0, "", "bogus=1: no parameter is named bogus"},
        {"17=1", 0, 0, "", "17=1: no parameter is named 17"},
    };
    for (const Case& c : cases) {
        std::istringstream no_document;
        const GivenReading reading = read_given_values({{c.given}, ""}, {no_document});
        const GivenValues& taken = reading.values;
        if (c.p == 0) {
            // Asserted rather than expected, because the next line indexes the list. A failure
            // here ends the whole test, so the rows after it do not run.
            ASSERT_EQ(taken.refusals.size(), 1u) << c.given;
            EXPECT_EQ(taken.refusals[0].line, c.problem) << c.given;
            // Parameters are numbered from 1, so the bound is inclusive. A refused argument must
            // leave no parameter marked as given, not even the one it named.
            for (int p = 1; p <= parameter_count; ++p) EXPECT_FALSE(taken.gives(p)) << c.given;
            continue;
        }
        // The message reads refusals[0], which exists only when the list is not empty; the macro
        // evaluates the message only on failure, which is exactly that case.
        EXPECT_TRUE(taken.refusals.empty()) << c.given << ": " << taken.refusals[0].line;
        // Checked apart from the stored number, since the plan starts from a record that already
        // holds some number for the parameter: equality alone would not show that the argument was
        // taken.
        ASSERT_TRUE(taken.gives(c.p)) << c.given;
        const ConfigRecord record = plan_new(taken, ConfigRecord()).after;
        if (c.p == 1) {
            EXPECT_EQ(record.password(), c.password) << c.given;
        } else {
            EXPECT_EQ(record.number(c.p), c.number) << c.given;
        }
    }
}

TEST(GivenValues, ALaterArgumentWinsAndTheArgumentsWinOverTheJson) {
    std::istringstream document(R"({"tgi": 9, "tgg": 20})");
    // The "-" takes the JSON from the stream passed alongside, so both sources meet in a single
    // reading.
    const GivenReading reading = read_given_values({{"tgi=3", "tgi=4", "nt=200"}, "-"}, {document});
    ASSERT_EQ(reading.usage_error, "");
    const WritePlan plan = plan_new(reading.values, ConfigRecord());
    EXPECT_TRUE(plan.refusals.empty());
    // Three values compete for tgi: 9 from the document, then 3 and 4 from the arguments. The last
    // argument stands.
    EXPECT_EQ(plan.after.number(6), 4);
    // Precedence goes parameter by parameter: the arguments do not name tgg, so the document's 20
    // is kept although its tgi was overridden.
    EXPECT_EQ(plan.after.number(7), 20);
    EXPECT_EQ(plan.after.number(8), 200);
}

TEST(JsonValues, EachValueIsTakenExactlyOrRefusedWithItsKey) {
    // Numbers are judged by their exact value, not by a rounded one. As a double,
    // 10.000000000000000001 becomes 10 and would pass; 18446744073709551617 cut to 64 bits becomes
    // 1 and would pass too. An exponent or fraction is fine when the result is whole: 150e-1
    // stores 15. A repeated key is refused even when both values agree. Unlike an argument,
    // info_rqr is an ordinary decimal number here, so 300 stores 0x012C.
    const Case cases[] = {
        {R"({"tgi": 15})", 6, 15, "", ""},
        {R"({"tgi": 10.0})", 6, 10, "", ""},
        {R"({"tgi": 1e1})", 6, 10, "", ""},
        {R"({"tgi": 1.5e1})", 6, 15, "", ""},
        {R"({"tgi": 150e-1})", 6, 15, "", ""},
        {R"({"tgi": -0})", 0, 0, "", "-: tgi 0: Entry must be in the range  1 and 15"},
        {R"({"info_rqr": 300})", 16, 0x012C, "", ""},
        {R"({"password": "radio1"})", 1, 0, "RADIO1", ""},
        {R"({"tgi": 0.5})", 0, 0, "", "standard input: tgi: takes a whole number, not 0.5"},
        {R"({"tgi": 1e-400})", 0, 0, "", "standard input: tgi: takes a whole number, not 1e-400"},
        {R"({"tgi": 10.000000000000000001})", 0, 0, "",
         "standard input: tgi: takes a whole number, not 10.000000000000000001"},
        {R"({"tgi": 1.0000000000000000001})", 0, 0, "",
         "standard input: tgi: takes a whole number, not 1.0000000000000000001"},
        {R"({"tgi": 18446744073709551617})", 0, 0, "",
         "standard input: tgi: takes a stored number, -32768 to 32767, not 18446744073709551617"},
        {R"({"tgi": 1.5E1})", 6, 15, "", ""},
        {R"({"tgi": 1e400})", 0, 0, "", "standard input: tgi: takes a stored number, -32768 to 32767, not 1e400"},
        {R"({"tgi": -1e400})", 0, 0, "", "standard input: tgi: takes a stored number, -32768 to 32767, not -1e400"},
        {R"({"tgi": 99999999999999999999})", 0, 0, "",
         "standard input: tgi: takes a stored number, -32768 to 32767, not 99999999999999999999"},
        {R"({"tgi": 18446744073709551615})", 0, 0, "",
         "standard input: tgi: takes a stored number, -32768 to 32767, not 18446744073709551615"},
        {R"({"tgi": [6]})", 0, 0, "", "standard input: tgi: takes a number"},
        {R"({"tgi": {"tgi": 6}})", 0, 0, "", "standard input: tgi: takes a number"},
        {R"({"password": ["radio1"]})", 0, 0, "", "standard input: password: takes a string"},
        {R"({"password": 1e400})", 0, 0, "", "standard input: password: takes a string"},
        {R"({"tgi": 6, "tgi": 6})", 0, 0, "", "standard input: tgi: given more than once"},
        {R"({"file": "a", "file": "b"})", 0, 0, "", "standard input: file: given more than once"},
    };
    for (const Case& c : cases) {
        std::istringstream document(c.given);
        const GivenReading reading = read_given_values({{}, "-"}, {document});
        // A bad value is a refusal tied to its key, not a usage error; that is kept for documents
        // that cannot be used at all.
        EXPECT_EQ(reading.usage_error, "") << c.given;
        // Gathers refusals of both kinds: those of the document's form, such as a fraction, and
        // those of the range, such as -0, which is a whole number but below 1.
        const std::vector<Refusal> problems = refusals_of_new(reading.values);
        if (c.p == 0) {
            ASSERT_EQ(problems.size(), 1u) << c.given;
            // The screen's refusals name the source as the document's own refusals do.
            const std::string expected =
                c.problem.rfind("-: ", 0) == 0 ? "standard input: " + c.problem.substr(3) : c.problem;
            // For the -0 row the leading "-: " is cut and the line compared is "standard input:
            // tgi 0: Entry must be in the range  1 and 15".
            EXPECT_EQ(problems[0].line, expected) << c.given;
            continue;
        }
        EXPECT_TRUE(problems.empty()) << c.given << ": " << problems[0].line;
        ASSERT_TRUE(reading.values.gives(c.p)) << c.given;
        const ConfigRecord record = plan_new(reading.values, ConfigRecord()).after;
        if (c.p == 1) {
            EXPECT_EQ(record.password(), c.password) << c.given;
        } else {
            EXPECT_EQ(record.number(c.p), c.number) << c.given;
        }
    }
}

TEST(JsonValues, ADocumentThatCannotBeUsedIsAUsageErrorAndGivesNoValues) {
    // The explicit lengths 11 and 12 keep the NUL bytes in the strings. Built from the bare
    // literal, the first would end before its NUL and become a valid document. The parse errors
    // are compared whole, so they also depend on the JSON library's wording; column 12 is the
    // second brace, after ten bytes of object and a space.
    const std::pair<std::string, std::string> cases[] = {
        {std::string("{\"tgi\": 6}\0", 11), "standard input: not JSON: it holds a NUL byte"},
        {std::string("{\"tgi\": \"\0\"}", 12), "standard input: not JSON: it holds a NUL byte"},
        {"[1]", "standard input: not one JSON object of values"},
        {"6", "standard input: not one JSON object of values"},
        {"", "standard input: not JSON: [json.exception.parse_error.101] parse error at line 1, column 1: "
             "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
        {R"({"tgi": 6} {"tgi": 7})", "standard input: not JSON: [json.exception.parse_error.101] parse error at "
                                     "line 1, column 12: syntax error while parsing value - unexpected '{'; "
                                     "expected end of input"},
    };
    for (const auto& [text, usage_error] : cases) {
        std::istringstream document(text);
        // Calls the JSON reader directly, below read_given_values, to see its own error, refusals
        // and values.
        const JsonValues json = read_json_values("-", {document});
        EXPECT_EQ(json.usage_error, usage_error) << text;
        EXPECT_TRUE(json.refusals.empty()) << text;
        // Matters most for the rows that begin with a complete object: the 6 already seen for tgi
        // must not survive the error that follows it.
        for (int p = 1; p <= parameter_count; ++p) EXPECT_FALSE(json.value[p].has_value()) << text;
    }
}

TEST(JsonValues, ADocumentIsReadToTheCapAndNoFurther) {
    // The object is 10 bytes long, so the padding brings the document to exactly the cap. Trailing
    // spaces are legal JSON, which leaves size as the only thing tested.
    std::string whole = R"({"tgi": 6})" + std::string(json_document_cap - 10, ' ');
    std::istringstream fits(whole);
    const JsonValues read = read_json_values("-", {fits});
    EXPECT_EQ(read.usage_error, "");
    ASSERT_TRUE(read.value[6].has_value());
    EXPECT_EQ(read.value[6]->number, 6);
    std::istringstream larger(whole + " ");
    EXPECT_EQ(read_json_values("-", {larger}).usage_error,
              "standard input: more than 65536 bytes, too large for the values of one record");
    // One byte beyond the cap is enough to know that the document is too large. The stream holds
    // exactly that many, and a stream read that ran into its end would make tellg return -1
    // instead.
    EXPECT_EQ(larger.tellg(), static_cast<std::streamoff>(json_document_cap + 1)) << "read no further";
    std::istringstream terminal(R"({"tgi": 6})");
    // The second member marks the input as a terminal. The document in it would be usable, so the
    // refusal comes from that flag alone.
    EXPECT_EQ(read_json_values("-", {terminal, true}).usage_error,
              "standard input: a terminal, not a JSON document; give it through a pipe or a file");
}

}  // namespace
}  // namespace tlv
