// One file of set as its reading left it, and the reading that keeps it: read without a
// lock, planned, and closed again.
#pragma once

#include <optional>
#include <string>

#include "config_file/record_openings.hpp"
#include "tlvfile/given_values.hpp"
#include "tlvfile/target.hpp"
#include "tlvfile/write_report.hpp"

namespace tlv {

// Its names, the way to it and what it held, no file or folder kept open, so that a run over
// any number of files holds a few descriptors and little memory a file.
struct KeptFile {
    ResultNames names;
    std::optional<Faulted> fault;  // the target gave no file, or the file could not be read
    StoredRecord before;           // what it held, when it was read
    Route route;                   // how its folder was reached
    std::string name;              // its name there
    ExactIdentity identity;        // which file that was
    bool to_write = false;         // its plan writes it, unless a value is refused anywhere
    bool refused = false;          // its plan refuses a value: no file is written
};

// The names a file's outcome gives it.
ResultNames names_of(const TargetFile& file);

// Reads the target's file, plans it and closes it again: as show reads, without a lock, so
// that a file with nothing to change is passed while another program edits it.
KeptFile read_and_plan(const Target& target, const GivenValues& given, bool force);

}  // namespace tlv
