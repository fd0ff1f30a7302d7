// The rules a typed answer is held to: the characters each kind takes, and the check of a
// whole answer against its parameter's kind and bounds, with the message that refuses it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/catalogue.hpp"

namespace tlv {

// Whether a field of the kind takes the character, in the case typed_case gives it.
bool accepted_by_kind(Kind kind, int code);

// The text as a field of the kind receives it: letters in upper case but in decimal fields.
std::string typed_case(Kind kind, std::string_view text);

// The least number a parameter takes: its minimum, or 0 for the hexadecimal kind.
std::int16_t lower_bound(const Parameter& row);

// Whether a number lies inside the parameter's bounds.
bool within_bounds(const Parameter& row, std::int64_t value);

struct AnswerCheck {
    std::string value_text;  // the answer as stored, aligned to the width, when accepted
    std::int16_t number = 0;  // the number it was read as (the text kind has none)
    std::string message;     // why it is refused; empty when accepted
    bool accepted() const { return message.empty(); }
};

// Why a number is refused for the parameter's row, in the screen's words; "" when it lies
// inside the bounds.
std::string bounds_refusal(const Parameter& row, std::int64_t value);

// An answer of 1 to `width` characters that the kind takes, checked against the bounds of
// the parameter's row. The text kind takes any answer; the password rule is its caller's.
AnswerCheck check_answer(const Parameter& row, std::string_view answer);
// The same for parameter p, 1 to 16.
AnswerCheck check_answer(int p, std::string_view answer);

}  // namespace tlv
