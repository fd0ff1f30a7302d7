// The JSON object that `show --json` prints, read back as values for `set` and `new`.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "model/catalogue.hpp"
#include "tlvfile/assignments.hpp"

namespace tlv {

// A document of more bytes than this is refused unread: the values of one 36-byte record
// need far fewer.
inline constexpr std::size_t json_document_cap = 64 * 1024;

// One parameter's entry: the number as stored (Info in RQR as its 16-bit pattern), or the
// password as its code page 437 characters.
struct JsonValue {
    std::int64_t number = 0;
    std::string password;  // UTF-8, as show --json prints it
};

struct JsonValues {
    std::array<std::optional<JsonValue>, parameter_count + 1> value;
    std::vector<Refusal> refusals;  // keys and values refused
    std::string usage_error;        // the document could not be read, or is not one object
};

// Where the document given as "-" comes from.
struct StandardInput {
    std::istream& stream;
    bool terminal = false;  // a terminal: nobody would type a document there, so it is refused
};

// The JSON document at `source` ("-" for standard input), read to the cap and no further:
// keys by short name, "file" and "out_of_bounds" passed over. An unknown key, a key given
// twice, a wrong type, a number that is not exactly a whole number, or one outside the
// stored range is a problem naming its key. A NUL byte makes the document not JSON.
JsonValues read_json_values(const std::string& source, const StandardInput& standard_input);
// A JSON entry, checked once. An entry equal to what a file holds is kept there as it is,
// unchecked, so that a printed object given back writes nothing; any other is taken as
// checked (as the screen checks an answer), or refused.
struct JsonEntry {
    JsonValue as_written;            // to compare with what a file holds
    TakenValue taken;                // when it is taken
    std::optional<Refusal> refusal;  // why it is not, unless the file holds it already
};
using JsonEntries = std::array<std::optional<JsonEntry>, parameter_count + 1>;

// The document's entries, each checked.
JsonEntries checked_entries(const JsonValues& json, const std::string& source);

}  // namespace tlv
