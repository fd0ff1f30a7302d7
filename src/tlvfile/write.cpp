// Writing configuration files from the given values: set's two passes over its files, and the
// one file of new.
#include "tlvfile/write.hpp"

#include <string>

#include "tlvfile/exit_status.hpp"
#include "tlvfile/fault_of.hpp"
#include "tlvfile/kept_file.hpp"
#include "tlvfile/new_file.hpp"
#include "tlvfile/set_reading.hpp"
#include "tlvfile/set_writing.hpp"
#include "tlvfile/targets.hpp"
#include "tlvfile/write_status.hpp"

namespace tlv {

// Values are read once, and read_set then reads the targets before write_set may run: a non-zero
// status from it ends the run first, and that status is returned as it is. The report is made only
// after this, because whether there are several files is known only from the reading.
int run_set(const SetRequest& request, const Streams& streams) {
    const GivenReading reading = read_given_values(request.write.values, {streams.in, streams.in_is_terminal});
    if (!reading.usage_error.empty()) {
        streams.err << "tlvfile: " << reading.usage_error << "\n";
        return exit_status::usage_error;
    }
    const SetReading files = read_set(request.targets, reading.values, request.write.force, request.workers, streams);
    if (files.status != 0) return files.status;
    const std::unique_ptr<WriteReport> report = write_report(request.write.output, files.several, streams);
    return write_set(files, reading.values, request.write, request.workers, *report);
}

// A usage error and a refused value end apart: the first goes straight to standard error, the
// second through the report. The report is therefore made before the refusals are looked at, and
// for a single file, so its value lines carry no file name.
int run_new(const NewRequest& request, const std::optional<std::string>& password_setting, const Streams& streams) {
    const GivenReading reading = read_given_values(request.write.values, {streams.in, streams.in_is_terminal});
    // A copy, because new_record is handed this string too; an error from either step is printed
    // by the same branch below.
    std::string usage_error = reading.usage_error;
    const GivenValues& given = reading.values;
    const TargetFile target = target_file(request.file);
    const std::unique_ptr<WriteReport> report = write_report(request.write.output, false, streams);
    // A new record has no stored values: every value of the JSON is checked.
    const std::vector<Refusal> refusals = usage_error.empty() ? refusals_of_new(given) : std::vector<Refusal>{};
    if (!refusals.empty()) {
        // Said once for the run, then again as the file's outcome: the `true` keeps the notes from
        // repeating the lines, while the JSON form still gets its object for the file.
        report->refused_everywhere(refusals);
        report->file({names_of(target), Refused{refusals, true}});
        return exit_status::refusal;
    }
    // Skipped after an earlier usage error, so that the first error is the one printed.
    const std::optional<ConfigRecord> start = usage_error.empty() ? new_record(given, password_setting, usage_error) : std::nullopt;
    if (!start) {
        streams.err << "tlvfile: " << usage_error << "\n";
        return exit_status::usage_error;
    }
    const WritePlan plan = plan_new(given, *start);
    const LockWait wait(request.write.wait_seconds);
    const bool dry_run = request.write.output.dry_run;
    // The state here only fills the place until make_new returns one. If it raises instead, the
    // assignment does not happen, and the fault replaces the state below.
    WriteOutcome outcome{names_of(target), Existing{}};
    const int fault = fault_of([&] { outcome.state = make_new(target, plan, request.write.force, dry_run, wait); });
    if (fault != 0) outcome.state = Faulted{fault, "", false, false};
    report->file(outcome);
    return run_status(outcome_status(outcome), outcome_written(outcome, dry_run), request.write.output);
}

}  // namespace tlv
