// Writing configuration files from NAME=VALUE arguments and JSON objects: every file read and
// judged first, then written.
#include "tlvfile/write.hpp"

#include <memory>
#include <set>
#include <sstream>
#include <string>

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

// One file of set, opened and judged: what it holds, what it is to hold.
struct Judged {
    WriteResult result;
    std::unique_ptr<ConfigurationEdit> file;  // held open from the reading to the writing
};

Judged judge(const Target& target, const Given& given, const SetRequest& request) {
    Judged judged;
    WriteResult& result = judged.result;
    result.target = target.file;
    if (target.fault_code != 0) {
        result.fault_code = target.fault_code;
        result.trouble = target.trouble;
        return judged;
    }
    result.fault_code = fault_of([&] {
        if (target.file.name.empty()) throw Fault(fault::path_not_found);
        // set makes no file; a dry run only reads, as show does.
        judged.file = std::make_unique<ConfigurationEdit>(
            target.file.files, target.file.name,
            request.output.dry_run ? ConfigurationEdit::Purpose::looking : ConfigurationEdit::Purpose::changing);
        const StoredRecord& before = judged.file->stored();
        result.before = before;
        result.file_length = before.file_length;
        const Assignments values = values_for(given, &before.record, request.json, result.refused);
        result.after = before.record;
        store_values(result.after, values);
        result.changed = changed_parameters(before.record, result.after);
        // A short file is made whole by a write: that is a change too.
        result.to_write = !result.changed.empty() || before.file_length < record_length;
    });
    return judged;
}

// Writes the record into the opened file and closes it.
void write_judged(Judged& judged) {
    WriteResult& result = judged.result;
    result.fault_code = fault_of([&] {
        try {
            judged.file->write(result.after);
        } catch (const Fault&) {
            result.torn = judged.file->last_write() == RecordFile::WriteOutcome::torn;
            throw;
        }
        result.written = true;
    });
    judged.file.reset();
}

// Values refused whatever the file: nothing is read. Each file is named as refused.
int refuse_everywhere(const std::vector<Refusal>& problems, const std::vector<Target>& targets,
                      const WriteOutput& output, bool new_file_command, const Streams& streams) {
    for (const Refusal& problem : problems) streams.err << "tlvfile: " << problem.line << "\n";
    if (!output.json_lines) return exit_status::broken;
    WriteOutput quiet = output;
    quiet.json_lines = true;
    std::ostringstream ignored;
    const Streams lines{streams.in, streams.out, ignored, streams.in_is_terminal};
    for (const Target& target : targets) {
        WriteResult result;
        result.target = target.file;
        result.refused = problems;
        say_result(result, quiet, new_file_command, false, lines);
    }
    return exit_status::broken;
}

// A file named twice (a folder and its file, say) is written once, and said once: a second
// opening would meet the lock of the first.
std::vector<Target> distinct(std::vector<Target> targets) {
    std::set<std::string> seen;
    std::vector<Target> kept;
    for (Target& target : targets) {
        const std::string path = utf8_text(utf8_path(target.file.given).lexically_normal());
        if (target.fault_code == 0 && !seen.insert(path).second) continue;
        kept.push_back(std::move(target));
    }
    return kept;
}

}  // namespace

int run_set(const SetRequest& request, const Streams& streams) {
    const Given given = given_values(request.assignments, request.json, streams);
    if (!given.trouble.empty()) {
        streams.err << "tlvfile: " << given.trouble << "\n";
        return exit_status::trouble;
    }
    std::vector<Target> reached;
    const int selection_status = for_each_target(request.targets, streams.in, streams.err, [&](const Target& target) {
        // Another spelling left unread, or a leftover of an interrupted new: nothing to write there.
        if (target.finding.kind == Finding::Kind::none) reached.push_back(target);
    });
    if (selection_status != 0) return selection_status;
    const std::vector<Target> targets = distinct(std::move(reached));
    if (!given.assignments.problems.empty()) {
        return refuse_everywhere(given.assignments.problems, targets, request.output, false, streams);
    }
    // Every file read and judged before any is written.
    std::vector<Judged> judged;
    judged.reserve(targets.size());
    bool any_refused = false;
    for (const Target& target : targets) {
        judged.push_back(judge(target, given, request));
        any_refused = any_refused || !judged.back().result.refused.empty();
    }
    // A value refused for one file writes none; a fault writing one leaves the others.
    const bool prefixed = several_targets(request.targets) || targets.size() > 1;
    int worst = exit_status::done;
    bool any_written = false;
    for (Judged& each : judged) {
        WriteResult& result = each.result;
        if (result.fault_code == 0 && result.refused.empty() && result.to_write && !any_refused &&
            !request.output.dry_run) {
            write_judged(each);
        }
        each.file.reset();
        any_written = any_written || result.written || (request.output.dry_run && result.fault_code == 0 &&
                                                        result.refused.empty() && result.to_write);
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
    Target only;
    only.file = target_file(request.file);
    const std::vector<Target> targets{only};
    // A new record has no stored values: every value of the JSON is checked.
    std::vector<Refusal> json_refused;
    const Assignments values = values_for(given, nullptr, request.json, json_refused);
    std::vector<Refusal> problems = given.assignments.problems;
    problems.insert(problems.end(), json_refused.begin(), json_refused.end());
    if (!problems.empty()) return refuse_everywhere(problems, targets, request.output, true, streams);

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
    result.target = targets.front().file;
    for (int p = 1; p <= parameter_count; ++p) store_value_text(result.after, p, defaults[p]);
    store_values(result.after, values);

    const TargetFile& target = result.target;
    const auto exists = [&] {
        streams.err << "tlvfile: " << target.shown << ": the file exists; --force replaces its values\n";
        if (request.output.json_lines) {
            // Its line all the same: not written, not made.
            WriteOutput said = request.output;
            said.quiet = true;
            WriteResult left;
            left.target = target;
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
                try {
                    file.write(result.after);
                } catch (const Fault&) {
                    result.torn = file.last_write() == RecordFile::WriteOutcome::torn;
                    throw;
                }
                result.written = true;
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
