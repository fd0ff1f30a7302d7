// Judging a whole value with the parts the field editor filters keys with.
#include "model/value_judge.hpp"

#include <optional>
#include <string>

#include "base/cp437.hpp"
#include "model/catalogue.hpp"
#include "model/password_rule.hpp"

namespace tlv {

namespace {

// What a field of the kind takes, for the message that refuses another character.
std::string_view characters_taken(Kind kind) {
    switch (kind) {
        case Kind::decimal: return "takes the digits 0 to 9 only";
        case Kind::hexadecimal: return "takes the hexadecimal digits 0 to 9 and A to F only";
        case Kind::text: break;
    }
    return "takes only characters that can be typed: printable, with a code page 437 form";
}

AnswerCheck refused(std::string_view why) { return {"", 0, std::string(why)}; }

}  // namespace

AnswerCheck judge_value(int p, std::string_view text) {
    const Parameter& row = parameter(p);
    if (text.empty()) return refused("an empty value is not taken");
    const std::optional<std::string> typed = typed_text(text);
    if (!typed) return refused(row.kind == Kind::text ? untyped_reason(text) : std::string(characters_taken(row.kind)));
    const std::string answer = typed_case(row.kind, *typed);
    for (const char c : answer) {
        if (!accepted_by_kind(row.kind, static_cast<unsigned char>(c))) return refused(characters_taken(row.kind));
    }
    if (p == 1 && !password_rule_no_blank_byte(answer)) return refused(password_rule_message);
    if (answer.size() > static_cast<std::size_t>(row.width)) {
        return refused("takes at most " + std::to_string(row.width) + (row.width == 1 ? " digit" : " digits"));
    }
    return check_answer(row, answer);
}

}  // namespace tlv
