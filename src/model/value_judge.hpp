// The judge of a whole value given at once, as a text (the command line's values, the JSON's
// password), from the field editor's own parts: its case, the characters its kind accepts,
// its width, then the editing loop's bounds and the password rule.
#pragma once

#include <string_view>

#include "model/answer_rules.hpp"

namespace tlv {

// A UTF-8 text for parameter p (1 to 16) as the field editor would have received it typed:
// turned into code page 437, in the case the kind gives, each character one the kind
// accepts, no wider than the field; then judged as the editing loop judges the answer, the
// password by the rule for stored bytes. Accepted: the answer as stored and its number.
// Refused: why, in the words that end tlvfile's line.
AnswerCheck judge_value(int p, std::string_view text);

}  // namespace tlv
