// The parameter list of `tlvfile show`.
#include "tlvfile/parameter_listing.hpp"

#include "config_file/record_codec.hpp"
#include "model/answer_rules.hpp"
#include "model/password_rule.hpp"
#include "model/value_texts.hpp"
#include "tlvfile/password_glyphs.hpp"

namespace tlv {

namespace {

constexpr std::size_t label_column_width = 21;  // the longest label
constexpr std::size_t value_column_width = 8;   // the widest field and its brackets
constexpr std::size_t bounds_column_width = 12;  // "0000 to 7FFF"

std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

std::string line(int p, const std::string& value_column, const std::string& bounds,
                 const std::string& mark) {
    std::string text = (p < 10 ? " " : "") + std::to_string(p) + "  " +
                       padded(std::string(parameter(p).label), label_column_width) + "  " + value_column +
                       "  " + bounds;
    if (!mark.empty()) text += "  * " + mark;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text + "\n";
}

}  // namespace

std::string parameter_listing(const StoredRecord& stored, bool show_password) {
    // The brackets' contents as the screen shows them (a zero byte shows blank there).
    const std::string password = show_password ? password_glyphs(stored.record.password(), U' ') : std::string(password_mask);
    // Six characters, whatever their UTF-8 length: the column stays aligned.
    std::string text = line(1, "[" + password + "]", "6 characters, no blanks",
                            stored_password_rule(stored.record.password()) ? "" : "breaks the password rule");
    for (int p = 2; p <= parameter_count; ++p) {
        const std::int16_t value = stored.record.number(p);
        const bool inside = within_bounds(parameter(p), value);
        // The brackets as the screen draws them: the field's whole width inside.
        text += line(p, padded("[" + field_text(parameter(p), value_text_of(p, value)) + "]", value_column_width),
                     padded(bounds_text(p), bounds_column_width),
                     inside ? "" : "out of bounds, stored " + stored_number_text(p, value));
    }
    return text;
}

}  // namespace tlv
