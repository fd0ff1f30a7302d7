// `tlvfile set` and `tlvfile new`: write the record as a save from the screen writes it, under
// the same lock and file rules.
#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tlvfile/target_selection.hpp"

namespace tlv {

// What set and new say of each file.
struct WriteOutput {
    bool dry_run = false;        // write nothing, print what would change
    bool diff = false;           // print each change
    bool quiet = false;          // no length note, no "unchanged" line
    bool json_lines = false;     // one JSON object a file on standard output, and nothing else there
    bool exit_code = false;      // status 3 when a file was written (with dry_run: would be)
    bool show_password = false;  // the password's old and new values instead of ******
};

struct SetRequest {
    TargetSelection targets;               // files and folders in the order given; none: config.tlv here
    std::vector<std::string> assignments;  // NAME=VALUE; they win over the JSON's values
    std::string json;                      // a JSON object of values: a file, "-" for standard input; "" for none
    WriteOutput output;
};

struct NewRequest {
    std::string file;  // "" for config.tlv here
    std::vector<std::string> assignments;
    std::string json;
    bool force = false;  // replace the values of an existing file
    WriteOutput output;
};

// Where a run reads and says things.
struct Streams {
    std::istream& in;  // for a JSON document given as "-"
    std::ostream& out;
    std::ostream& err;
    bool in_is_terminal = false;  // a document is never read from a terminal
};

// The parameters given into existing files; the others keep their stored bytes, and a record
// equal to the stored one is not written. Every file is read and judged before any is
// written: a value refused for one file writes none. No file is held open in between: each
// to be written is opened and read again, and judged again when another program wrote it
// meanwhile.
int run_set(const SetRequest& request, const Streams& streams);

// A new file (or, with force, an existing one) with the parameters given and the defaults.
// `password_setting` is the default-password setting's value, read only when no password is
// given.
int run_new(const NewRequest& request, const std::optional<std::string>& password_setting, const Streams& streams);

}  // namespace tlv
