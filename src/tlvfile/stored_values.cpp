// Reading the record of a configuration file for show and check, and its printed forms.
#include "tlvfile/stored_values.hpp"

#include <utility>

#include "base/fault.hpp"
#include "config_file/record_codec.hpp"
#include "config_file/record_layout.hpp"
#include "model/answer_rules.hpp"
#include "tlvfile/password_glyphs.hpp"

namespace tlv {

// Reads a target's record and words what it holds for printing. read_target wraps
// read_stored_values and turns a raised fault into a code and a line on err, so its callers test a
// number instead of catching. bounds_text and shown_value both go through stored_number_text,
// which gives a value and its bounds the same form. Numbers start at parameter 2; parameter 1 is
// the password and takes no part in the bounds check.
StoredRecord read_stored_values(const TargetFile& target) {
    if (target.name.empty()) throw Fault(fault::path_not_found);
    return read_configuration(target.files, target.name);
}

std::vector<int> out_of_bounds(const StoredRecord& stored) {
    std::vector<int> outside;
    for (int p = 2; p <= parameter_count; ++p) {
        if (!within_bounds(parameter(p), stored.record.number(p))) outside.push_back(p);
    }
    return outside;
}

std::string length_note(long long file_length, std::string_view when_shorter, std::string_view when_longer) {
    if (file_length == record_length) return "";
    return std::to_string(file_length) + " bytes long, not " + std::to_string(record_length) + ": " +
           std::string(file_length < record_length ? when_shorter : when_longer);
}

std::string length_note(const StoredRecord& stored) {
    if (stored.file_length == record_length && stored.read_length <= stored.file_length) return "";
    const std::string when_shorter = "read as tlvconfig reads it, the missing bytes as zeros";
    const std::string when_longer = "only its first " + std::to_string(record_length) + " bytes are read";
    // A file whose size says less than reading gives (a file of /proc, say): described by what
    // was read.
    if (stored.read_length > stored.file_length) {
        const bool whole = stored.read_length >= record_length;
        return "its size says " + std::to_string(stored.file_length) + " bytes, but reading gave " +
               (whole ? std::to_string(record_length) + " or more: " + when_longer
                      : std::to_string(stored.read_length) + ": " + when_shorter);
    }
    return length_note(stored.file_length, when_shorter, when_longer);
}

std::string stored_number_text(int p, std::int16_t value) {
    // The hexadecimal value text always has all four digits.
    return parameter(p).kind == Kind::hexadecimal ? value_text_of(p, value) : std::to_string(value);
}

std::string bounds_text(int p) {
    const Parameter& row = parameter(p);
    return stored_number_text(p, lower_bound(row)) + " to " + stored_number_text(p, row.maximum);
}

std::string shown_value(const ConfigRecord& record, int p, bool show_password) {
    if (p != 1) return stored_number_text(p, record.number(p));
    // As the screen shows it: a zero byte blank.
    return show_password ? password_glyphs(record.password(), U' ') : std::string(password_mask);
}

std::string fault_line(const std::string& shown, int fault) {
    return shown + ": fault " + std::to_string(fault) + " (" + fault_meaning(fault) + ")";
}

std::string fault_line(const TargetFile& target, int fault) { return fault_line(target.shown, fault); }

}  // namespace tlv
