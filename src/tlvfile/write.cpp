// Writing configuration files from NAME=VALUE arguments and JSON objects: every file read and
// judged first, each closed again, then each to be written opened again and written.
#include "tlvfile/write.hpp"

#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/fault.hpp"
#include "config_file/record_codec.hpp"
#include "config_file/record_layout.hpp"
#include "config_file/record_openings.hpp"
#include "model/default_password.hpp"
#include "model/value_texts.hpp"
#include "tlvfile/assignments.hpp"
#include "tlvfile/exit_status.hpp"
#include "tlvfile/fault_of.hpp"
#include "tlvfile/json_values.hpp"
#include "tlvfile/file_paths.hpp"
#include "tlvfile/folder_route.hpp"
#include "tlvfile/stored_values.hpp"
#include "tlvfile/targets.hpp"
#include "tlvfile/write_result.hpp"

namespace tlv {

namespace {

// The given values, each checked: the NAME=VALUE arguments and, read first, the JSON
// document's structure. What the JSON's values mean depends on the file, so they come later.
struct Given {
    Assignments assignments;
    std::optional<JsonValues> json;
    std::string trouble;  // the JSON document could not be used
};

Given given_values(const std::vector<std::string>& assignments, const std::string& json, const Streams& streams) {
    Given given;
    given.assignments = read_assignments(assignments);
    if (json.empty()) return given;
    given.json = read_json_values(json, {streams.in, streams.in_is_terminal});
    given.trouble = given.json->trouble;
    given.assignments.problems.insert(given.assignments.problems.begin(), given.json->problems.begin(),
                                      given.json->problems.end());
    return given;
}

// The values for one file: the JSON's as that file judges them, under the arguments.
Assignments values_for(const Given& given, const ConfigRecord* stored, const std::string& source,
                       std::vector<Refusal>& refused) {
    if (!given.json) return given.assignments;
    Assignments from_json = json_assignments(*given.json, stored, source);
    refused = std::move(from_json.problems);
    return merged(std::move(from_json), given.assignments);
}

// One file of set as its reading left it: its names, the way to it and what it held, no file
// or folder kept open, so that a run over any number of files holds a few descriptors and
// little memory a file. What it is to hold is judged again from these whenever it is needed.
struct Judged {
    ResultNames names;
    std::string trouble;  // the line of a target that gave no file
    int fault_code = 0;   // the target gave no file, or the file could not be read
    std::optional<StoredRecord> before;  // what it held, when it was read
    Route route;                         // how its folder was reached
    std::string name;                    // its name there
    ExactIdentity identity;              // which file that was
};

// What the file is to hold, from what it holds.
void judge_values(WriteResult& result, const StoredRecord& before, const Given& given, const std::string& source) {
    result.before = before;
    result.file_length = before.file_length;
    result.refused.clear();
    const Assignments values = values_for(given, &before.record, source, result.refused);
    result.after = before.record;
    store_values(result.after, values);
    result.changed = changed_parameters(before.record, result.after);
    // A short file is made whole by a write: that is a change too.
    result.to_write = !result.changed.empty() || before.file_length < record_length;
}

WriteResult judged_result(const Judged& judged, const Given& given, const std::string& source) {
    WriteResult result;
    result.target = judged.names;
    result.trouble = judged.trouble;
    result.fault_code = judged.fault_code;
    if (result.fault_code == 0 && judged.before) {
        result.fault_code = fault_of([&] { judge_values(result, *judged.before, given, source); });
    }
    return result;
}

// Writes the result's record into the open file; a write that fails says whether it left
// the file torn, and raises its fault.
void write_record_of(ConfigurationEdit& file, WriteResult& result) {
    try {
        file.write(result.after);
    } catch (const Fault&) {
        result.torn = file.last_write() == RecordFile::WriteOutcome::torn;
        throw;
    }
    result.written = true;
}

// Reads one file of set and closes it again: as show reads, without a lock, so that a file
// with nothing to change is passed while another program edits it.
Judged read_for_judging(const Target& target) {
    if (const NoFile* none = std::get_if<NoFile>(&target)) return {names_of(none->file), none->line, none->fault_code, {}, {}, {}, {}};
    const TargetFile& found = file_of(target);
    Judged judged{names_of(found), "", 0, {}, found.route, found.name, {}};
    judged.fault_code = fault_of([&] {
        if (found.name.empty()) throw Fault(fault::path_not_found);
        const ConfigurationEdit file(found.files, found.name, ConfigurationEdit::Purpose::looking);
        judged.before = file.stored();
        judged.identity = file.exact_identity();
    });
    if (judged.fault_code != 0) judged.before.reset();
    return judged;
}

// Opens the judged file again the way its reading reached it, under the lock, and writes it.
// When it no longer holds what it was judged by (another program wrote it meanwhile), it is
// judged again by what it holds now: a value now refused, or nothing left to change, writes
// nothing.
void write_judged(const Judged& judged, RouteReach& reach, const Given& given, const std::string& source,
                  WriteResult& result) {
    result.fault_code = fault_of([&] {
        ConfigurationEdit file(reach.folder_of(judged.route), judged.name, ConfigurationEdit::Purpose::changing);
        // The name now refers to another file (its folder or the file replaced meanwhile):
        // what was judged is not that file, and nothing is written to it.
        if (!(file.exact_identity() == judged.identity)) throw Fault(fault::path_file_access_error);
        if (!(file.stored() == *judged.before)) {
            judge_values(result, file.stored(), given, source);
            if (!result.refused.empty() || !result.to_write) return;
        }
        write_record_of(file, result);
    });
}

// Values refused whatever the file: nothing is read. Each file is named as refused.
int refuse_everywhere(const std::vector<Refusal>& problems, const std::vector<Judged>& files,
                      const WriteOutput& output, bool new_file_command, const Streams& streams) {
    for (const Refusal& problem : problems) streams.err << "tlvfile: " << problem.line << "\n";
    if (!output.json_lines) return exit_status::broken;
    WriteOutput quiet = output;
    quiet.json_lines = true;
    std::ostringstream ignored;
    const Streams lines{streams.in, streams.out, ignored, streams.in_is_terminal};
    for (const Judged& file : files) {
        WriteResult result;
        result.target = file.names;
        result.refused = problems;
        say_result(result, quiet, new_file_command, false, lines);
    }
    return exit_status::broken;
}

}  // namespace

int run_set(const SetRequest& request, const Streams& streams) {
    const Given given = given_values(request.assignments, request.json, streams);
    if (!given.trouble.empty()) {
        streams.err << "tlvfile: " << given.trouble << "\n";
        return exit_status::trouble;
    }
    const bool dry_run = request.output.dry_run;
    const bool refused_everywhere = !given.assignments.problems.empty();
    // Every file read and judged before any is written, each closed again once read.
    std::vector<Judged> judged;
    std::set<std::string> seen;
    bool any_refused = false;
    TargetWalk walk(request.targets, streams.in, streams.err, RouteIdentities::taken);
    while (const std::optional<Target> target = walk.next()) {
        // Another spelling left unread, or a leftover of an interrupted new: nothing to write there.
        if (std::holds_alternative<FoundFinding>(*target)) continue;
        // A file named twice (a folder and its file, say) is written once, and said once.
        const TargetFile& file = file_of(*target);
        const std::string path = utf8_text(utf8_path(file.given).lexically_normal());
        if (std::holds_alternative<FoundFile>(*target) && !seen.insert(path).second) continue;
        if (refused_everywhere) {
            judged.push_back({names_of(file), "", 0, {}, {}, {}, {}});
            continue;
        }
        judged.push_back(read_for_judging(*target));
        any_refused = any_refused || !judged_result(judged.back(), given, request.json).refused.empty();
    }
    if (walk.status() != 0) return walk.status();
    if (refused_everywhere) return refuse_everywhere(given.assignments.problems, judged, request.output, false, streams);
    // A value refused for one file writes none; a fault writing one leaves the others.
    const bool prefixed = several_targets(request.targets) || judged.size() > 1;
    int worst = exit_status::done;
    bool any_written = false;
    RouteReach reach;
    for (const Judged& each : judged) {
        WriteResult result = judged_result(each, given, request.json);
        if (result.fault_code == 0 && result.refused.empty() && result.to_write && !any_refused && !dry_run) {
            write_judged(each, reach, given, request.json, result);
        }
        any_written = any_written || result.written ||
                      (dry_run && result.fault_code == 0 && result.refused.empty() && result.to_write);
        worst = exit_status::worst(worst, say_result(result, request.output, false, prefixed, streams));
    }
    return run_status(worst, any_written && !any_refused, request.output);
}

int run_new(const NewRequest& request, const std::optional<std::string>& password_setting, const Streams& streams) {
    const Given given = given_values(request.assignments, request.json, streams);
    if (!given.trouble.empty()) {
        streams.err << "tlvfile: " << given.trouble << "\n";
        return exit_status::trouble;
    }
    const TargetFile target = target_file(request.file);
    const std::vector<Judged> named{{names_of(target), "", 0, {}, {}, {}, {}}};
    // A new record has no stored values: every value of the JSON is checked.
    std::vector<Refusal> json_refused;
    const Assignments values = values_for(given, nullptr, request.json, json_refused);
    std::vector<Refusal> problems = given.assignments.problems;
    problems.insert(problems.end(), json_refused.begin(), json_refused.end());
    if (!problems.empty()) return refuse_everywhere(problems, named, request.output, true, streams);

    // What is not given takes the value texts a new file starts with on the screen; the
    // setting for the password is read only when no password is given.
    std::string default_password{parameter(1).default_text};
    if (!values.given[1]) {
        const DefaultPassword setting = default_password_setting(password_setting);
        if (!setting.error.empty()) {
            streams.err << "tlvfile: " << setting.error << "\n";
            return exit_status::trouble;
        }
        default_password = setting.password;
    }
    const ParameterTexts defaults = default_value_texts(default_password);
    WriteResult result;
    result.target = names_of(target);
    for (int p = 1; p <= parameter_count; ++p) store_value_text(result.after, p, defaults[p]);
    store_values(result.after, values);

    const auto exists = [&] {
        streams.err << "tlvfile: " << target.shown << ": the file exists; --force replaces its values\n";
        if (request.output.json_lines) {
            // Its line all the same: not written, not made.
            WriteOutput said = request.output;
            said.quiet = true;
            WriteResult left;
            left.target = names_of(target);
            say_result(left, said, true, false, streams);
        }
        return exit_status::trouble;
    };
    const auto made_whole = [&] {
        result.created = true;
        result.to_write = true;
        for (int p = 1; p <= parameter_count; ++p) result.changed.push_back(p);
    };
    try {
        if (target.name.empty()) throw Fault(fault::path_not_found);
        bool existing = !target.files.find_file(target.name).empty();
        if (existing && !request.force) return exists();
        if (!existing && request.output.dry_run) {
            made_whole();
        } else if (!existing) {
            // The record made whole first, then the file under its name at once: no way the
            // command ends leaves an empty or partial file.
            const FileServices::Creation made = create_configuration(target.files, target.name, result.after);
            if (made.made) made_whole();
            result.written = made.made;
            if (made.fault_after != 0) throw Fault(made.fault_after);
            existing = !made.made;  // something took the name meanwhile
            if (existing && !request.force) return exists();
        }
        if (existing) {
            ConfigurationEdit file(target.files, target.name,
                                   request.output.dry_run ? ConfigurationEdit::Purpose::looking
                                                          : ConfigurationEdit::Purpose::replacing);
            const StoredRecord& before = file.stored();
            result.file_length = before.file_length;
            if (before.known) {
                result.before = before;
                result.changed = changed_parameters(before.record, result.after);
            } else {
                // A record that cannot be read (a file open for writing only) is replaced
                // whatever it held.
                for (int p = 1; p <= parameter_count; ++p) result.changed.push_back(p);
            }
            // The values it holds already: nothing is rewritten, but a short file is made whole.
            result.to_write = !before.known || !result.changed.empty() || before.file_length < record_length;
            if (result.to_write && !request.output.dry_run) {
                write_record_of(file, result);
            }
        }
    } catch (const Fault& failure) {
        result.fault_code = failure.fault_code;
    } catch (const std::bad_alloc&) {
        result.fault_code = fault::out_of_memory;
    }
    const int status = say_result(result, request.output, true, false, streams);
    const bool written = result.fault_code == 0 && (request.output.dry_run ? result.to_write : result.written);
    return run_status(status, written, request.output);
}

}  // namespace tlv
