// Writing configuration files from the given values: every file read and planned first, each
// closed again, then each to be written opened again, planned from what it holds and written.
#include "tlvfile/write.hpp"

#include <set>
#include <string>
#include <vector>

#include "base/fault.hpp"
#include "config_file/record_codec.hpp"
#include "config_file/record_layout.hpp"
#include "config_file/record_openings.hpp"
#include "model/default_password.hpp"
#include "model/value_texts.hpp"
#include "tlvfile/exit_status.hpp"
#include "tlvfile/fault_of.hpp"
#include "tlvfile/file_paths.hpp"
#include "tlvfile/folder_route.hpp"
#include "tlvfile/lock_wait.hpp"
#include "tlvfile/targets.hpp"

namespace tlv {

namespace {

ResultNames names_of(const TargetFile& file) { return {file.shown, file.given}; }

// One file of set as its reading left it: its names, the way to it and what it held, no file
// or folder kept open, so that a run over any number of files holds a few descriptors and
// little memory a file.
struct KeptFile {
    ResultNames names;
    std::optional<Faulted> fault;  // the target gave no file, or the file could not be read
    StoredRecord before;           // what it held, when it was read
    Route route;                   // how its folder was reached
    std::string name;              // its name there
    ExactIdentity identity;        // which file that was
    bool to_write = false;         // its plan writes it, unless a value is refused anywhere
};

// A plan as the file's outcome: its refusals, a file left long, or the plan itself.
WriteOutcome::State outcome_of(WritePlan plan, const StoredRecord& before, bool written) {
    if (!plan.refusals.empty()) return Refused{std::move(plan.refusals), false};
    if (plan.too_long) return LeftLong{before.file_length};
    const long long length = before.file_length;
    return Planned{before.known ? std::optional<StoredRecord>(before) : std::nullopt, std::move(plan), length, written, {}};
}

// Writes the record into the open file; a write that fails says whether it left the file torn.
std::optional<Faulted> write_record(ConfigurationEdit& file, const ConfigRecord& record) {
    bool torn = false;
    const int fault_code = fault_of([&] {
        try {
            file.write(record);
        } catch (const Fault&) {
            torn = file.last_write() == RecordFile::WriteOutcome::torn;
            throw;
        }
    });
    if (fault_code == 0) return std::nullopt;
    return Faulted{fault_code, "", false, torn};
}

// Reads one file of set, plans it and closes it again: as show reads, without a lock, so
// that a file with nothing to change is passed while another program edits it. Whether any
// value is refused there.
KeptFile read_for_planning(const Target& target, const GivenValues& given, bool force, bool& refused) {
    if (const NoFile* none = std::get_if<NoFile>(&target)) {
        return {names_of(none->file), Faulted{none->fault_code, none->line, false, false}, {}, {}, {}, {}, false};
    }
    const TargetFile& found = file_of(target);
    KeptFile kept{names_of(found), {}, {}, found.route, found.name, {}, false};
    const int fault_code = fault_of([&] {
        if (found.name.empty()) throw Fault(fault::path_not_found);
        const ConfigurationEdit file(found.files, found.name, ConfigurationEdit::Purpose::looking);
        kept.before = file.stored();
        kept.identity = file.exact_identity();
    });
    if (fault_code != 0) {
        kept.fault = Faulted{fault_code, "", false, false};
        return kept;
    }
    const WritePlan plan = plan_set(given, kept.before, force);
    refused = refused || !plan.refusals.empty();
    kept.to_write = plan.to_write && !plan.too_long;
    return kept;
}

// Opens the file again the way its reading reached it, under the lock, plans it from what it
// holds now and writes it: a value now refused, or nothing left to change, writes nothing.
WriteOutcome::State write_kept(const KeptFile& kept, RouteReach& reach, const GivenValues& given, bool force,
                               const LockWait& wait) {
    std::optional<WriteOutcome::State> state;
    const int fault_code = fault_of([&] {
        const FileServices& folder = reach.folder_of(kept.route);
        ConfigurationEdit file =
            wait.opened([&] { return ConfigurationEdit(folder, kept.name, ConfigurationEdit::Purpose::changing); });
        // The name now refers to another file (its folder or the file replaced meanwhile):
        // what was read is not that file, and nothing is written to it.
        if (!(file.exact_identity() == kept.identity)) throw Fault(fault::path_file_access_error);
        WritePlan plan = plan_set(given, file.stored(), force);
        const bool writing = plan.refusals.empty() && plan.to_write && !plan.too_long;
        if (writing) {
            if (std::optional<Faulted> failed = write_record(file, plan.after)) {
                state = *failed;
                return;
            }
        }
        state = outcome_of(std::move(plan), file.stored(), writing);
    });
    if (fault_code != 0) return Faulted{fault_code, "", false, false};
    return *state;
}

}  // namespace

namespace {

// set's reading pass: every file read and planned before any is written, each closed again
// once read. A file named twice (a folder and its file, say) is written once, and said once;
// a finding (another spelling left unread, a leftover of an interrupted new) has nothing to
// write. With values refused whatever the file, nothing is read.
struct ReadPass {
    std::vector<KeptFile> kept;
    bool refused = false;  // a value is refused for some file: none is written
    bool several = false;  // the forms of several files: each change line names its file
    int status = 0;        // of what could not be taken as a target
};

ReadPass read_pass(const SetRequest& request, const GivenValues& given, const Streams& streams) {
    ReadPass pass;
    std::set<std::string> seen;
    TargetWalk walk(request.targets, streams.in, streams.err, RouteIdentities::taken);
    pass.several = several_targets(request.targets);
    while (const std::optional<Target> target = walk.next()) {
        if (std::holds_alternative<FoundFinding>(*target)) continue;
        const TargetFile& file = file_of(*target);
        const std::string path = utf8_text(utf8_path(file.given).lexically_normal());
        if (std::holds_alternative<FoundFile>(*target) && !seen.insert(path).second) continue;
        if (!given.refusals.empty()) {
            pass.kept.push_back({names_of(file), {}, {}, {}, {}, {}, false});
        } else {
            pass.kept.push_back(read_for_planning(*target, given, request.write.force, pass.refused));
        }
    }
    pass.several = pass.several || pass.kept.size() > 1;
    pass.status = walk.status();
    return pass;
}

// set's writing pass: each file written that is to be, unless a value is refused anywhere;
// a fault writing one leaves the others. Each file said as it is done; the run's status.
int write_pass(const ReadPass& pass, const GivenValues& given, const SetRequest& request, WriteReport& report) {
    const WriteOptions& options = request.write;
    const bool writing = !pass.refused && !options.output.dry_run;
    const LockWait wait(options.wait_seconds);
    RouteReach reach;
    int worst = exit_status::done;
    bool any_written = false;
    for (const KeptFile& file : pass.kept) {
        const WriteOutcome outcome{
            file.names, file.fault                ? WriteOutcome::State(*file.fault)
                        : writing && file.to_write ? write_kept(file, reach, given, options.force, wait)
                                                   : outcome_of(plan_set(given, file.before, options.force), file.before, false)};
        any_written = any_written || outcome_written(outcome, options.output.dry_run);
        worst = exit_status::worst(worst, outcome_status(outcome));
        report.file(outcome);
    }
    return run_status(worst, any_written && !pass.refused, options.output);
}

}  // namespace

int run_set(const SetRequest& request, const Streams& streams) {
    const GivenReading reading = read_given_values(request.write.values, {streams.in, streams.in_is_terminal});
    if (!reading.usage_error.empty()) {
        streams.err << "tlvfile: " << reading.usage_error << "\n";
        return exit_status::usage_error;
    }
    const GivenValues& given = reading.values;
    const ReadPass pass = read_pass(request, given, streams);
    if (pass.status != 0) return pass.status;
    const std::unique_ptr<WriteReport> report = write_report(request.write.output, pass.several, streams);
    if (given.refusals.empty()) return write_pass(pass, given, request, *report);
    // Refused whatever the file: said once, and each file named as refused.
    report->refused_everywhere(given.refusals);
    for (const KeptFile& file : pass.kept) report->file({file.names, Refused{given.refusals, true}});
    return exit_status::refusal;
}

namespace {

// What a new file holds: the values given over the value texts a new file starts with on the
// screen. The setting for the password is read only when no password is given; a setting
// refused is a usage error.
std::optional<ConfigRecord> new_record(const GivenValues& given, const std::optional<std::string>& password_setting,
                                       std::string& usage_error) {
    std::string default_password{parameter(1).default_text};
    if (!given.gives(1)) {
        const DefaultPassword setting = default_password_setting(password_setting);
        if (!setting.error.empty()) {
            usage_error = setting.error;
            return std::nullopt;
        }
        default_password = setting.password;
    }
    const ParameterTexts defaults = default_value_texts(default_password);
    ConfigRecord record;
    for (int p = 1; p <= parameter_count; ++p) store_value_text(record, p, defaults[p]);
    return record;
}

// new over an existing file: its values replaced (with a dry run, only read).
WriteOutcome::State replace_existing(const TargetFile& target, const WritePlan& planned, bool dry_run,
                                     const LockWait& wait) {
    ConfigurationEdit file = wait.opened([&] {
        return ConfigurationEdit(target.files, target.name,
                                 dry_run ? ConfigurationEdit::Purpose::looking : ConfigurationEdit::Purpose::replacing);
    });
    WritePlan plan = plan_replacing(planned, file.stored());
    const bool writing = plan.to_write && !plan.too_long && !dry_run;
    if (writing) {
        if (std::optional<Faulted> failed = write_record(file, plan.after)) return *failed;
    }
    WriteOutcome::State state = outcome_of(std::move(plan), file.stored(), writing);
    if (auto* replaced = std::get_if<Planned>(&state)) replaced->created = false;
    return state;
}

// The new file made under its name, whole from the start, or the existing one replaced when
// forced: no way the command ends leaves an empty or partial file.
WriteOutcome::State make_new(const TargetFile& target, const WritePlan& plan, const NewRequest& request,
                             const LockWait& wait) {
    if (target.name.empty()) throw Fault(fault::path_not_found);
    const bool existing = !target.files.find_file(target.name).empty();
    if (existing && !request.write.force) return Existing{};
    if (existing) return replace_existing(target, plan, request.write.output.dry_run, wait);
    const Planned made{std::nullopt, plan, record_length, !request.write.output.dry_run, true};
    if (request.write.output.dry_run) return made;
    const FileServices::Creation creation = create_configuration(target.files, target.name, plan.after);
    if (creation.fault_after != 0) return Faulted{creation.fault_after, "", creation.made, false};
    if (creation.made) return made;
    // Something took the name meanwhile.
    if (!request.write.force) return Existing{};
    return replace_existing(target, plan, false, wait);
}

}  // namespace

int run_new(const NewRequest& request, const std::optional<std::string>& password_setting, const Streams& streams) {
    const GivenReading reading = read_given_values(request.write.values, {streams.in, streams.in_is_terminal});
    std::string usage_error = reading.usage_error;
    const GivenValues& given = reading.values;
    const TargetFile target = target_file(request.file);
    const std::unique_ptr<WriteReport> report = write_report(request.write.output, false, streams);
    // A new record has no stored values: every value of the JSON is checked.
    const std::vector<Refusal> refusals = usage_error.empty() ? refusals_of_new(given) : std::vector<Refusal>{};
    if (!refusals.empty()) {
        report->refused_everywhere(refusals);
        report->file({names_of(target), Refused{refusals, true}});
        return exit_status::refusal;
    }
    const std::optional<ConfigRecord> start = usage_error.empty() ? new_record(given, password_setting, usage_error) : std::nullopt;
    if (!start) {
        streams.err << "tlvfile: " << usage_error << "\n";
        return exit_status::usage_error;
    }
    const WritePlan plan = plan_new(given, *start);
    const LockWait wait(request.write.wait_seconds);
    WriteOutcome outcome{names_of(target), Existing{}};
    const int fault_code = fault_of([&] { outcome.state = make_new(target, plan, request, wait); });
    if (fault_code != 0) outcome.state = Faulted{fault_code, "", false, false};
    report->file(outcome);
    return run_status(outcome_status(outcome), outcome_written(outcome, request.write.output.dry_run), request.write.output);
}

}  // namespace tlv
