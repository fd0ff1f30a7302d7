// What a write did to one file, and how set and new say it: the text lines of its changes,
// its notes, and its one JSON line for machines.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "config_file/record_layout.hpp"
#include "config_file/record_openings.hpp"
#include "tlvfile/assignments.hpp"
#include "tlvfile/target_file.hpp"
#include "tlvfile/write.hpp"

namespace tlv {

// How a file's result names it: only names, no folder held, so that results kept for many
// files hold no open files.
struct ResultNames {
    std::string shown;  // in messages: as given (control characters escaped), or config.tlv
    std::string given;  // the "file" of its JSON line
};

inline ResultNames names_of(const TargetFile& file) { return {file.shown, file.given}; }

struct WriteResult {
    ResultNames target;
    std::string trouble;          // the line of a fault, when it is not the fault's own line
    int fault_code = 0;           // the file could not be read, or written
    std::vector<Refusal> refused;  // values refused for this file: nothing is written anywhere
    std::optional<StoredRecord> before;  // what it held, when it was there and read
    ConfigRecord after;
    std::vector<int> changed;     // the parameters whose bytes the write changes
    bool to_write = false;        // a change, or a short file made whole
    bool written = false;         // the write was done
    bool torn = false;            // a write that stopped part-way could not put the old bytes back
    bool created = false;         // new: the file did not exist (with dry_run: would be made)
    long long file_length = record_length;  // as the file's size said before the write
    std::string length_note;      // what the write made of a file that was not one record long
};

// The parameters whose stored bytes differ, in parameter order.
std::vector<int> changed_parameters(const ConfigRecord& before, const ConfigRecord& after);

// Says what became of the file: text on `err` (and the change lines on `out`) or its JSON
// line on `out`. `prefixed`: several files were given, so each change line names its file.
// The status the file gives.
int say_result(const WriteResult& result, const WriteOutput& output, bool new_file_command, bool prefixed,
               const Streams& streams);

// The status of the whole run from the statuses of its files and whether any file was (or
// would be) written.
int run_status(int worst, bool any_written, const WriteOutput& output);

}  // namespace tlv
