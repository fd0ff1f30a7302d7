// What show, check and get say of each file, and the two printers that say it: the text
// forms, or JSON (one object, an array, or JSON Lines). The printer is chosen once per run;
// it puts what a file says into that file's telling, on whichever thread read it, and the
// tellings are written in the walk's order by the run's writer.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "config_file/record_openings.hpp"
#include "tlvfile/target.hpp"
#include "tlvfile/target_selection.hpp"
#include "tlvfile/told_text.hpp"

namespace tlv {

// The options that show, check and get share.
struct ReadOptions {
    TargetSelection targets;
    bool json = false;           // one JSON object, an array of them for several files
    bool json_lines = false;     // one compact JSON object a line
    bool null_names = false;     // text: each name raw, followed by a NUL instead of ": "
    bool show_password = false;  // the password instead of ******
    unsigned workers = 0;        // the files read at once: 0 one a processor, 1 one at a time
};

// What a file read tells. Each command says of a file what is its to say; a fault is said on
// standard error by the reading, and said here only as the forms give it a place. The sayings
// change nothing of the printer, so that several threads may say at once.
class ReadReport {
public:
    ReadReport(std::ostream& out, std::ostream& err) : writer_(out, err) {}
    ReadReport(const ReadReport&) = delete;
    ReadReport& operator=(const ReadReport&) = delete;
    virtual ~ReadReport() = default;
    // Where the tellings are written, in turn.
    ToldWriter& writer() { return writer_; }

    // show: the sixteen values, as the screen lists them, or as stored numbers.
    virtual void shown(ToldText& told, const TargetFile& file, const StoredRecord& stored) const = 0;
    // get: the values of `wanted` (all sixteen as name=value when `all`).
    virtual void picked(ToldText& told, const TargetFile& file, const StoredRecord& stored, const std::vector<int>& wanted,
                        bool all) const = 0;
    // check: the rules broken, or ok.
    virtual void checked(ToldText& told, const TargetFile& file, const StoredRecord& stored) const = 0;
    // A fault or a finding of show and get: said beside the values.
    virtual void fault(ToldText& told, const TargetFile& file, int fault) const = 0;
    virtual void finding(ToldText& told, const TargetFile& file, const Finding& finding) const = 0;
    // A fault or a finding of check: results of their own, "ok" or not.
    virtual void checked_fault(ToldText& told, const TargetFile& file, int fault) const = 0;
    virtual void checked_finding(ToldText& told, const TargetFile& file, const Finding& finding) const = 0;

private:
    ToldWriter writer_;
};

// The printer of the run: JSON with --json or --json-lines, else text. `several`: the
// selection gives the forms of several files.
std::unique_ptr<ReadReport> read_report(const ReadOptions& options, bool several, std::ostream& out,
                                        std::ostream& err);

struct TargetRead;

// What show and get say of a target that gave no values: its fault or its finding. False
// when it gave values.
bool said_without_values(const ReadReport& report, ToldText& told, const TargetRead& read);

// The rules a file's values break, each naming the parameter by its short name.
std::vector<std::string> broken_rules(const StoredRecord& stored);
// Whether they keep every rule: the password rule, and each value within its bounds.
bool keeps_rules(const StoredRecord& stored);

}  // namespace tlv
