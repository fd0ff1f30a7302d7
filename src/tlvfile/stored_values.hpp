// What a configuration file holds, read as tlvconfig reads it, in the forms tlvfile prints,
// and what breaks a rule.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "config_file/record_openings.hpp"
#include "model/catalogue.hpp"
#include "tlvfile/target_file.hpp"

namespace tlv {

// Reads record 1 of the target without a lock and without creating anything; raises the
// file's fault, fault 76 for an argument that names no file.
StoredRecord read_stored_values(const TargetFile& target);

// The parameters 2 to 16 whose stored value lies outside their bounds.
std::vector<int> out_of_bounds(const StoredRecord& stored);

// "" for a file of the record's length, else its length and then, as the file is shorter or
// longer than a record, what became of it.
std::string length_note(long long file_length, std::string_view when_shorter, std::string_view when_longer);
// The note of how a file was read.
std::string length_note(const StoredRecord& stored);

// The bounds of parameter 2 to 16 as the screen writes numbers of its kind: "1 to 15", "0000 to 7FFF".
std::string bounds_text(int p);

// The stored value of parameter 2 to 16 in the same form, whole.
std::string stored_number_text(int p, std::int16_t value);

// Parameter p's value as the screen writes values of its kind, whole: decimal, four
// hexadecimal digits, the password as ****** unless it is to be shown.
std::string shown_value(const ConfigRecord& record, int p, bool show_password);

// A file problem as one line: the fault number and what it means, after the file's name as
// messages show it.
std::string fault_line(const std::string& shown, int fault_code);
std::string fault_line(const TargetFile& target, int fault_code);

}  // namespace tlv
