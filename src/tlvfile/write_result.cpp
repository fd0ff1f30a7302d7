// The words and the JSON line of one file's write.
#include "tlvfile/write_result.hpp"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "base/fault.hpp"
#include "config_file/record_layout.hpp"
#include "tlvfile/exit_status.hpp"
#include "tlvfile/json_file_name.hpp"
#include "tlvfile/json_output.hpp"
#include "tlvfile/parameter_listing.hpp"
#include "tlvfile/password_glyphs.hpp"
#include "tlvfile/stored_values.hpp"

namespace tlv {

namespace {

using Json = nlohmann::ordered_json;

// A value as show --json prints it: the number stored (the hexadecimal one as its 16-bit
// pattern), the password as ****** unless it is to be shown.
Json json_value(const ConfigRecord& record, int p, bool show_password) {
    if (p == 1) return show_password ? password_glyphs(record.password()) : "******";
    // The cast keeps the low 16 bits as an unsigned number, so a stored -1 comes out as 65535 and
    // not as a negative number.
    if (parameter(p).kind == Kind::hexadecimal) return static_cast<std::uint16_t>(record.number(p));
    return record.number(p);
}

Json fault_object(int fault_code) { return {{"number", fault_code}, {"meaning", fault_meaning(fault_code)}}; }

// A fault hides refusals and changes, and a refusal hides changes, so a reader must look for
// "fault" and "refused" before expecting "changes".
Json result_object(const WriteResult& result, const WriteOutput& output, bool new_file_command) {
    Json object;
    put_file_name(object, result.target.given);
    if (result.fault_code != 0) {
        // This can be true beside a fault: run_new sets written as soon as the file is made, then
        // raises a fault that came after the making.
        object["written"] = result.written;
        object["fault"] = fault_object(result.fault_code);
        return object;
    }
    if (!result.refused.empty()) {
        object["written"] = false;
        Json refused = Json::array();
        for (const Refusal& refusal : result.refused) {
            refused.push_back({{"name", refusal.name}, {"value", refusal.value}, {"message", refusal.message}});
        }
        object["refused"] = refused;
        return object;
    }
    // In a dry run this means "would be written". In a real run it can be false with changes
    // listed, when run_set held this file back because a value was refused for another.
    object["written"] = output.dry_run ? result.to_write : result.written;
    object["dry_run"] = output.dry_run;
    if (new_file_command) object["created"] = result.created;
    Json changes = Json::array();
    for (const int p : result.changed) {
        // Without a known earlier record, as for a new file, the old value is null.
        const Json old_value = result.before ? json_value(result.before->record, p, output.show_password) : Json();
        changes.push_back({{"name", std::string(parameter(p).short_name)},
                           {"old", old_value},
                           {"new", json_value(result.after, p, output.show_password)}});
    }
    object["changes"] = changes;
    if (output.diff) {
        object["before"] = result.before ? Json(parameter_listing(*result.before, output.show_password)) : Json();
        // The new record was not read from a file, so it is listed as a known record of full
        // length.
        object["after"] = parameter_listing({result.after, true, record_length, record_length}, output.show_password);
    }
    return object;
}

// A file of another length may not be a configuration file at all: the user is told what the
// write did to it, as show and check tell what they read.
std::string written_length_note(long long length) {
    return length_note(length, "it now holds the whole record",
                       "only its first " + std::to_string(record_length) + " bytes were written");
}

void say_text(const WriteResult& result, const WriteOutput& output, bool prefixed, const Streams& streams) {
    const std::string& shown = result.target.shown;
    // A short file that already holds the values has no changes but still has to_write set, so it
    // gets its length note below and not "unchanged".
    if (!result.to_write) {
        if (!output.quiet) streams.err << "tlvfile: " << shown << ": unchanged\n";
        return;
    }
    // With JSON lines, standard output holds the JSON only.
    if ((output.dry_run || output.diff) && !output.json_lines) {
        for (const int p : result.changed) {
            const std::string old_value =
                result.before ? shown_value(result.before->record, p, output.show_password) : "(none)";
            streams.out << (prefixed ? shown + ": " : "") << parameter(p).short_name << ": " << old_value << " -> "
                        << shown_value(result.after, p, output.show_password) << "\n";
        }
    }
    // Quiet drops only the notes: the changes asked for with dry_run or diff are already printed.
    if (output.quiet) return;
    const long long length = result.file_length;
    if (output.dry_run) {
        if (length < record_length) {
            streams.err << "tlvfile: " << shown << ": " << length_note(length, "a write would make it whole", "")
                        << "\n";
        }
    } else if (result.written) {
        // A file held back in a real run reaches neither branch, so no note claims a write that
        // did not happen.
        const std::string note = written_length_note(length);
        if (!note.empty()) streams.err << "tlvfile: " << shown << ": " << note << "\n";
    }
}

}  // namespace

// Compares the stored fields, not their shown texts, and gives the numbers in ascending order,
// which is the order the changes are printed in. judge_values takes an empty result to mean that
// only a short file still needs writing.
std::vector<int> changed_parameters(const ConfigRecord& before, const ConfigRecord& after) {
    std::vector<int> changed;
    for (int p = 1; p <= parameter_count; ++p) {
        if (before.field(p) != after.field(p)) changed.push_back(p);
    }
    return changed;
}

// The JSON line goes out before any return, so a faulted or refused file has one too. Messages
// still go to streams.err in JSON mode; refuse_everywhere passes a throwaway stream there because
// it has already printed the refusals once.
int say_result(const WriteResult& result, const WriteOutput& output, bool new_file_command, bool prefixed,
               const Streams& streams) {
    if (output.json_lines) JsonOutput(streams.out, JsonForm::lines).put(result_object(result, output, new_file_command));
    if (result.fault_code != 0) {
        // A target that gave no file brings its own line, which takes the place of the one built
        // from the fault code.
        const std::string line = result.trouble.empty() ? fault_line(result.target.shown, result.fault_code) : result.trouble;
        // Written is tested first, since a fault can follow a complete write; torn is set only
        // when the write itself failed.
        streams.err << "tlvfile: " << line << "; "
                    << (result.written ? "the record was written"
                        : result.torn  ? "the file may hold part of the new record"
                                       : "nothing was written")
                    << "\n";
        return exit_status::trouble;
    }
    if (!result.refused.empty()) {
        for (const Refusal& refusal : result.refused) {
            streams.err << "tlvfile: " << (prefixed ? result.target.shown + ": " : "") << refusal.line << "\n";
        }
        return exit_status::broken;
    }
    say_text(result, output, prefixed, streams);
    return exit_status::done;
}

// Only a run that is otherwise done can become exit_status::written: with one file written and
// another in trouble, the trouble status stands. In a dry run the callers count files that would
// be written.
int run_status(int worst, bool any_written, const WriteOutput& output) {
    if (worst == exit_status::done && any_written && output.exit_code) return exit_status::written;
    return worst;
}

}  // namespace tlv
