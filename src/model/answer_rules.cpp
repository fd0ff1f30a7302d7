// Kinds and bounds of typed answers.
#include "model/answer_rules.hpp"

#include "base/text.hpp"

namespace tlv {

namespace {
bool is_digit(int code) { return code >= '0' && code <= '9'; }
}  // namespace

bool accepted_by_kind(Kind kind, int code) {
    switch (kind) {
        case Kind::decimal: return is_digit(code);
        // Lower-case letters are refused: an 'a' must have gone through typed_case and become 'A'
        // first.
        case Kind::hexadecimal: return is_digit(code) || (code >= 'A' && code <= 'F');
        case Kind::text: return true;
    }
    return true;
}

std::string typed_case(Kind kind, std::string_view text) {
    return kind == Kind::decimal ? std::string(text) : upper_text(text);
}

// A hexadecimal row's own minimum is ignored.
std::int16_t lower_bound(const Parameter& row) { return row.kind == Kind::hexadecimal ? 0 : row.minimum; }

// Both ends are included, and the comparison is made in 64 bits, before check_answer narrows the
// number to 16.
bool within_bounds(const Parameter& row, std::int64_t value) {
    return value >= lower_bound(row) && value <= row.maximum;
}

std::string bounds_refusal(const Parameter& row, std::int64_t value) {
    if (within_bounds(row, value)) return "";
    if (row.kind == Kind::hexadecimal) {
        // Padded to the row's width: a maximum of 15 in a field of 4 turns "0000F" into "000F".
        return "Hex value max is " + right_text("0000" + hex_text(row.maximum), static_cast<std::size_t>(row.width));
    }
    return "Entry must be in the range " + number_text(row.minimum) + " and" + number_text(row.maximum);
}

AnswerCheck check_answer(const Parameter& row, std::string_view answer) {
    const auto width = static_cast<std::size_t>(row.width);
    switch (row.kind) {
        case Kind::text:
            // Text is stored as typed, neither padded nor measured against the row's bounds.
            return {std::string(answer), 0, ""};
        case Kind::hexadecimal: {
            // The prefix has the digits read as hexadecimal: "1F" is 31, and at width 4 it is
            // stored as "001F".
            const std::int64_t value = text_number("&h" + std::string(answer));
            if (!within_bounds(row, value)) return {"", 0, bounds_refusal(row, value)};
            return {right_text("0000" + std::string(answer), width), static_cast<std::int16_t>(value), ""};
        }
        case Kind::decimal:
            break;
    }
    const std::int64_t value = text_number(answer);
    if (!within_bounds(row, value)) return {"", 0, bounds_refusal(row, value)};
    // Right-aligned with blanks: "60" at width 3 becomes " 60". The answer must not be longer than
    // the width, or the unsigned subtraction wraps round to a huge count.
    return {std::string(width - answer.size(), ' ') + std::string(answer), static_cast<std::int16_t>(value), ""};
}

AnswerCheck check_answer(int p, std::string_view answer) { return check_answer(parameter(p), answer); }

}  // namespace tlv
