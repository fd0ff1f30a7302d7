// What became of each file of set and new, as one value, and the two printers that say it:
// text, or a JSON line a file. The printer is chosen once per run.
#pragma once

#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "config_file/record_layout.hpp"
#include "config_file/record_openings.hpp"
#include "tlvfile/assignments.hpp"
#include "tlvfile/write_plan.hpp"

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

// Where a run reads and says things.
struct Streams {
    std::istream& in;  // for a JSON document given as "-"
    std::ostream& out;
    std::ostream& err;
    bool in_is_terminal = false;  // a document is never read from a terminal
};

// How a file's outcome names it: only names, no folder held, so that outcomes kept for many
// files hold no open files.
struct ResultNames {
    std::string shown;  // in messages: as given (control characters escaped), or config.tlv
    std::string given;  // the "file" of its JSON line
};

// The file was planned (and written, when it was to be and could be).
struct Planned {
    std::optional<StoredRecord> before;  // what it held, when it was there and read
    WritePlan plan;
    long long file_length = record_length;  // as the file's size said before the write
    bool written = false;
    std::optional<bool> created;  // new: whether the file did not exist (with a dry run: would be made)
};

// Values refused: nothing is written anywhere.
struct Refused {
    std::vector<Refusal> refusals;
    bool said_for_the_run = false;  // refused whatever the file, and said once before the files
};

// A fault: the target gave no file, or the file could not be read or written.
struct Faulted {
    int fault_code = 0;
    std::string line;     // the target's own line, when it is not the fault's
    bool written = false;  // the fault came after the record was written
    bool torn = false;     // a write that stopped part-way could not put the old bytes back
};

// A file longer than a record, left as it is: it may not be a configuration file at all.
struct LeftLong {
    long long file_length = 0;
};

// new without --force: the file exists, and is left as it is.
struct Existing {};

struct WriteOutcome {
    using State = std::variant<Planned, Refused, Faulted, LeftLong, Existing>;
    ResultNames names;
    State state;
};

// The status the outcome gives: a refusal 1, a fault (a file left long, one existing) 2.
int outcome_status(const WriteOutcome& outcome);
// Whether the file was written (with a dry run: would be).
bool outcome_written(const WriteOutcome& outcome, bool dry_run);

class WriteReport {
public:
    virtual ~WriteReport() = default;
    // Values refused whatever the file, said once before the files are.
    virtual void refused_everywhere(const std::vector<Refusal>& refusals) = 0;
    virtual void file(const WriteOutcome& outcome) = 0;
};

// The printer of the run: JSON Lines, or text. `several`: several files were given, so each
// change line names its file.
std::unique_ptr<WriteReport> write_report(const WriteOutput& output, bool several, const Streams& streams);

// The status of the whole run from the statuses of its files and whether any file was (or
// would be) written.
int run_status(int worst, bool any_written, const WriteOutput& output);

}  // namespace tlv
