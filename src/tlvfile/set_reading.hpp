// set's reading pass: every file read and planned before any is written, each closed again
// once read, and kept in a few bytes.
#pragma once

#include "base/keyed_hash.hpp"
#include "tlvfile/given_values.hpp"
#include "tlvfile/kept_files.hpp"
#include "tlvfile/target_selection.hpp"
#include "tlvfile/write_report.hpp"

namespace tlv {

struct SetReading {
    KeptFiles kept;
    HashKey key{};         // drawn for the run: what the files' hashes of identities were taken with
    bool refused = false;  // a value is refused for some file: none is written
    bool several = false;  // the forms of several files: each change line names its file
    int status = 0;        // of what could not be taken as a target
};

// The files of the selection read and planned. A file named twice (a folder and its file,
// say) is kept once; a finding (another spelling left unread, a leftover of an interrupted
// new) has nothing to write. With values refused whatever the file, nothing is read. The
// files are read by `workers` at once (0: one a processor, as the limits allow; 1, or a
// single file: no thread), kept in the walk's order.
SetReading read_set(const TargetSelection& targets, const GivenValues& given, bool force, unsigned workers,
                    const Streams& streams);

}  // namespace tlv
