// The judge of a whole value against the field editor it is built from: a value typed key by
// key into the field is taken (every character kept, no beep, the answer inside its bounds)
// exactly when the judge takes the value given whole, with the same answer. The one
// difference is the password's: stored bytes that show blank, which no key types as a
// space, are refused by the judge alone.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/cp437.hpp"
#include "model/answer_rules.hpp"
#include "model/password_rule.hpp"
#include "model/value_judge.hpp"
#include "screen/field_editor.hpp"
#include "support/memory_session.hpp"

namespace tlv {
namespace {

using testing::MemorySession;

// The answer the editor and the editing loop take when the value is typed, or nothing.
std::optional<std::string> typed_into_the_field(int p, const std::string& value) {
    const Parameter& row = parameter(p);
    const std::optional<std::string> typed = typed_text(value);
    if (!typed || typed->empty()) return std::nullopt;  // no key types it, or Enter on nothing
    MemorySession s;
    for (const char c : *typed) s.platform.press(Key(c));
    s.platform.press(key::enter);  // a field of width 1 returns before it
    const FieldAnswer answer = edit_field(s.console, "X", row.width, row.kind);
    if (answer.back || answer.text != typed_case(row.kind, *typed) || s.platform.beeps() != 0) return std::nullopt;
    if (p == 1 && !password_rule_no_space(answer.text)) return std::nullopt;
    const AnswerCheck checked = check_answer(p, answer.text);
    if (!checked.accepted()) return std::nullopt;
    return checked.value_text;
}

TEST(ValueJudge, TakesAValueExactlyWhenTheFieldEditorWouldHaveTakenItTyped) {
    const struct {
        int p;
        std::string value;
    } cases[] = {
        {6, "15"}, {6, "5"}, {6, "05"}, {6, "005"}, {16, "00001"}, {6, "16"}, {6, "0"}, {6, "123"}, {6, "1a"}, {6, "-1"}, {6, " 5"}, {6, ""},
        {2, "7"}, {2, "8"}, {8, "103"}, {8, "1236"}, {8, "1237"}, {8, "102"}, {4, "255"}, {4, "256"},
        {16, "7fff"}, {16, "7FFF"}, {16, "0"}, {16, "8000"}, {16, "12345"}, {16, "12g"}, {16, "\xef\xbc\xa1"},
        {1, "radio1"}, {1, "RADIO1"}, {1, "\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x84+-"}, {1, "radio"}, {1, "radio12"},
        {1, "ab cde"}, {1, "ab\tcde"}, {1, "abc\xe2\x82\xac" "de"}, {1, "a\xff" "bcde"},
    };
    for (const auto& c : cases) {
        const AnswerCheck judged = judge_value(c.p, c.value);
        const std::optional<std::string> typed = typed_into_the_field(c.p, c.value);
        EXPECT_EQ(judged.accepted(), typed.has_value()) << c.p << " " << c.value << ": " << judged.message;
        if (typed) {
            EXPECT_EQ(judged.value_text, *typed) << c.p << " " << c.value;
        }
    }
}

TEST(ValueJudge, ThePasswordAlsoRefusesTheBytesThatShowBlank) {
    // U+00A0 is byte 255 in code page 437, the no-break space: a key types it, the editor's
    // rule takes it, and the judge, which guards stored bytes, refuses it.
    const std::string no_break = "ab\xc2\xa0" "cde";
    ASSERT_TRUE(typed_into_the_field(1, no_break).has_value());
    EXPECT_EQ(judge_value(1, no_break).message, password_rule_message);
}

}  // namespace
}  // namespace tlv
