// `tlvfile set` and `tlvfile new`: write the record as a save from the screen writes it, under
// the same lock and file rules.
#pragma once

#include <optional>
#include <string>

#include "tlvfile/target_selection.hpp"
#include "tlvfile/write_options.hpp"
#include "tlvfile/write_report.hpp"

namespace tlv {

struct SetRequest {
    TargetSelection targets;  // files and folders in the order given; none: config.tlv here
    WriteOptions write;
    unsigned workers = 0;     // files written at once: 0 one a processor, 1 one at a time
};

struct NewRequest {
    std::string file;  // "" for config.tlv here
    WriteOptions write;
};

// The parameters given into existing files; the others keep their stored bytes, and a record
// equal to the stored one is not written. Every file is read and planned first, before any is
// written: a value refused for one file writes none. No file is held open in between: each
// to be written is opened and read again under its lock, and planned from what it holds then.
int run_set(const SetRequest& request, const Streams& streams);

// A new file (or, with force, an existing one) with the parameters given and the defaults.
// `password_setting` is the default-password setting's value, read only when no password is
// given.
int run_new(const NewRequest& request, const std::optional<std::string>& password_setting, const Streams& streams);

}  // namespace tlv
