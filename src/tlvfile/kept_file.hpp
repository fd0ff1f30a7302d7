// One file of set as its reading left it, and the reading that keeps it: read without a
// lock, planned, and closed again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/keyed_hash.hpp"
#include "config_file/record_openings.hpp"
#include "tlvfile/file_read.hpp"
#include "tlvfile/given_values.hpp"
#include "tlvfile/target.hpp"
#include "tlvfile/write_report.hpp"

namespace tlv {

// Its names, the way to it and which file it was, no file or folder kept open and no
// identity kept whole, so that a run over any number of files holds a few descriptors and a
// few bytes a file (kept_files.hpp).
struct KeptFile {
    std::string given;             // as the walk named it: the "file" of its JSON line
    std::optional<Faulted> fault;  // the target gave no file, or the file could not be read
    Route route;                   // how its folder was reached: names and links, no identities
    std::string name;              // its name there
    std::uint64_t identities = 0;  // the keyed hash of which folders and file the reading reached
    bool to_write = false;         // its plan writes it, unless a value is refused anywhere
    bool refused = false;          // its plan refuses a value: no file is written
};

// The names a file's outcome gives it.
ResultNames names_of(const TargetFile& file);
ResultNames names_of(const KeptFile& file);

// The target kept with the plan of what its file held: read as show reads (`read`, done for a
// file found), without a lock, so that a file with nothing to change is passed while another
// program edits it. The hash of its route's folders and its own identity is taken with the
// run's key. What the read raised is raised again here.
KeptFile planned(const Target& target, const FileRead* read, const GivenValues& given, bool force, const HashKey& key);

}  // namespace tlv
