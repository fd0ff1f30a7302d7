// The two printers of set and new: the text lines of each file (its changes on standard
// output, its notes on standard error), or its JSON line beside the same notes.
#include "tlvfile/write_report.hpp"

#include <nlohmann/json.hpp>

#include "tlvfile/exit_status.hpp"
#include "tlvfile/json_file_name.hpp"
#include "tlvfile/json_forms.hpp"
#include "tlvfile/json_output.hpp"
#include "tlvfile/parameter_listing.hpp"
#include "tlvfile/stored_values.hpp"

namespace tlv {

namespace {

using Json = nlohmann::ordered_json;

// Joins several lambdas into one visitor, the state's type choosing the lambda. A state that none
// of them takes does not compile, so a new kind of outcome has to be handled at each visit.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Spelled out for clang, which does not deduce an aggregate's arguments yet.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// A file of another length may not be a configuration file at all: the user is told what the
// write did to it, as show and check tell what they read.
std::string written_length_note(long long length) {
    // The first text is for a file shorter than a record, the second for a longer one; the length
    // is that of the file before the write.
    return length_note(length, "it now holds the whole record",
                       "only its first " + std::to_string(record_length) + " bytes were written");
}

// A file longer than a record, left as it is.
std::string left_long_note(long long length) {
    // The text for a short file is left empty, as only a longer file comes here. The JSON form
    // uses the same sentence as its message.
    return length_note(length, "",
                       "longer than a record, it may not be a configuration file; nothing was written (set --force "
                       "writes it)");
}

// The lines of standard error, the same in both forms.
class Notes {
public:
    Notes(const WriteOutput& output, bool several, const Streams& streams)
        : output_(output), several_(several), streams_(streams) {}

    // No file is named, since these refusals hold for the whole run and not for one file.
    void refused_everywhere(const std::vector<Refusal>& refusals) const {
        for (const Refusal& refusal : refusals) streams_.err << "tlvfile: " << refusal.line << "\n";
    }

    // Only the planned state heeds the quiet option: refusals, faults, long files left alone and
    // existing files are told even then.
    void file(const WriteOutcome& outcome) const {
        const ResultNames& names = outcome.names;
        std::visit(Overloaded{
                       [&](const Planned& planned) { say_planned(names, planned); },
                       [&](const Refused& refused) {
                           // Already printed by refused_everywhere, so saying them here would
                           // double each line.
                           if (refused.said_for_the_run) return;
                           for (const Refusal& refusal : refused.refusals) say(head(names) + refusal.line);
                       },
                       [&](const Faulted& faulted) {
                           // The fault's own line is used when it has one, else one is built from
                           // the name and the code. What became of the file follows, and a
                           // complete write is tested first: a fault with both flags set says "the
                           // record was written", not that part of it may be there.
                           say((faulted.line.empty() ? fault_line(names.shown, faulted.fault_code) : faulted.line) +
                               "; " +
                               (faulted.written ? "the record was written"
                                : faulted.torn  ? "the file may hold part of the new record"
                                                : "nothing was written"));
                       },
                       [&](const LeftLong& left) { say(names.shown + ": " + left_long_note(left.file_length)); },
                       [&](const Existing&) { say(names.shown + ": the file exists; --force replaces its values"); },
                   },
                   outcome.state);
    }

    // Several files: each line of a file's values names it.
    std::string head(const ResultNames& names) const { return several_ ? names.shown + ": " : ""; }

private:
    void say(const std::string& line) const { streams_.err << "tlvfile: " << line << "\n"; }

    // A change as such gets no line here: only an unchanged file, or one whose length is not that
    // of a record, is worth a note.
    void say_planned(const ResultNames& names, const Planned& planned) const {
        if (!planned.plan.to_write) {
            if (!output_.quiet) say(names.shown + ": unchanged");
            return;
        }
        if (output_.quiet) return;
        const long long length = planned.file_length;
        if (output_.dry_run) {
            // The text for a longer file can stay empty, because the test before it lets only
            // short files through.
            if (length < record_length) say(names.shown + ": " + length_note(length, "a write would make it whole", ""));
        } else if (planned.written) {
            // An empty note means the length gives nothing to tell, and printing it would leave a
            // bare file name.
            const std::string note = written_length_note(length);
            if (!note.empty()) say(names.shown + ": " + note);
        }
    }

    // Held by reference here and in both reports, so the options and the streams must outlive the
    // report.
    const WriteOutput& output_;
    bool several_;
    const Streams& streams_;
};

// Text: with --dry-run or --diff each change a line on standard output, then the notes.
class TextReport : public WriteReport {
public:
    TextReport(const WriteOutput& output, bool several, const Streams& streams)
        : output_(output), out_(streams.out), notes_(output, several, streams) {}
    void refused_everywhere(const std::vector<Refusal>& refusals) override { notes_.refused_everywhere(refusals); }
    void file(const WriteOutcome& outcome) override {
        const auto* planned = std::get_if<Planned>(&outcome.state);
        // Without one of the two options a write leaves standard output empty. The quiet option
        // does not hold these lines back, since it governs only the notes.
        if (planned != nullptr && planned->plan.to_write && (output_.dry_run || output_.diff)) {
            for (const int p : planned->plan.changed) {
                // With no record from before there is no old value to show. For one of several
                // files, a value going from 5 to 7 reads as the file's name, the parameter's short
                // name, then "5 -> 7".
                const std::string old_value =
                    planned->before ? shown_value(planned->before->record, p, output_.show_password) : "(none)";
                out_ << notes_.head(outcome.names) << parameter(p).short_name << ": " << old_value << " -> "
                     << shown_value(planned->plan.after, p, output_.show_password) << "\n";
            }
        }
        notes_.file(outcome);
    }

private:
    const WriteOutput& output_;
    std::ostream& out_;
    Notes notes_;
};

// With JSON lines, standard output holds the JSON only; the notes stay on standard error.
class JsonLinesReport : public WriteReport {
public:
    JsonLinesReport(const WriteOutput& output, bool several, const Streams& streams)
        : output_(output), notes_(output, several, streams), json_(streams.out, JsonForm::lines) {}
    // Nothing goes to the JSON here, so the caller still has to pass each refused file to file()
    // for its object.
    void refused_everywhere(const std::vector<Refusal>& refusals) override { notes_.refused_everywhere(refusals); }
    void file(const WriteOutcome& outcome) override {
        json_.put(object_of(outcome));
        notes_.file(outcome);
    }

private:
    // The keys come out in the order they are put in, so the file's name leads. It is the name as
    // given, where the notes use the shown one.
    Json object_of(const WriteOutcome& outcome) const {
        Json object;
        put_file_name(object, outcome.names.given);
        std::visit(Overloaded{
                       [&](const Planned& planned) { put_planned(object, planned); },
                       [&](const Refused& refused) {
                           // Whether the refusals were said for the run makes no difference here:
                           // each object has to be complete by itself.
                           object["written"] = false;
                           Json refusals = Json::array();
                           for (const Refusal& refusal : refused.refusals) {
                               refusals.push_back(
                                   {{"name", refusal.name}, {"value", refusal.value}, {"message", refusal.message}});
                           }
                           object["refused"] = refusals;
                       },
                       [&](const Faulted& faulted) {
                           // May be true beside a fault, when the record was written and something
                           // failed around it.
                           object["written"] = faulted.written;
                           object["fault"] = json_fault(faulted.fault_code);
                       },
                       [&](const LeftLong& left) {
                           object["written"] = false;
                           object["too_long"] = {{"length", left.file_length},
                                                 {"message", left_long_note(left.file_length)}};
                       },
                       [&](const Existing&) {
                           // Told as a plan that changes nothing: `created` is false and the list
                           // of changes is empty, so the object has the same keys as that of a
                           // file that was planned.
                           Planned nothing;
                           nothing.created = false;
                           put_planned(object, nothing);
                       },
                   },
                   outcome.state);
        return object;
    }

    void put_planned(Json& object, const Planned& planned) const {
        const WritePlan& plan = planned.plan;
        // In a dry run this tells what would be written, so a reader needs both keys: one changed
        // value gives true for `written` and true for `dry_run`, with the file untouched.
        object["written"] = output_.dry_run ? plan.to_write : planned.written;
        object["dry_run"] = output_.dry_run;
        // The key is left out, not null, when the outcome does not say whether a file was created.
        if (planned.created) object["created"] = *planned.created;
        // Made an array from the start, so that no changes gives an empty list and not null.
        Json changes = Json::array();
        for (const int p : plan.changed) {
            changes.push_back({{"name", std::string(parameter(p).short_name)},
                               {"old", planned.before ? json_value(planned.before->record, p, output_.show_password) : Json()},
                               {"new", json_value(plan.after, p, output_.show_password)}});
        }
        object["changes"] = changes;
        if (!output_.diff) return;
        object["before"] = planned.before ? Json(parameter_listing(*planned.before, output_.show_password)) : Json();
        // An unchanged file still gets its listing, equal in values to the one before; null is
        // left for when nothing was stored and nothing is to be written. The planned record is
        // listed as a known one of full length, whatever the length of the file.
        object["after"] = plan.to_write || planned.before
                              ? Json(parameter_listing({plan.after, true, record_length, record_length}, output_.show_password))
                              : Json();
    }

    const WriteOutput& output_;
    Notes notes_;
    JsonOutput json_;
};

}  // namespace

// An unchanged file counts as done. What is neither planned nor refused is a fault, which takes in
// a long file left alone and an existing file not replaced.
int outcome_status(const WriteOutcome& outcome) {
    if (std::holds_alternative<Planned>(outcome.state)) return exit_status::done;
    if (std::holds_alternative<Refused>(outcome.state)) return exit_status::refusal;
    return exit_status::fault;
}

// A fault after the record was written still counts as a write, and in a dry run a planned write
// counts as one.
bool outcome_written(const WriteOutcome& outcome, bool dry_run) {
    if (const auto* planned = std::get_if<Planned>(&outcome.state)) return dry_run ? planned->plan.to_write : planned->written;
    if (const auto* faulted = std::get_if<Faulted>(&outcome.state)) return faulted->written;
    return false;
}

std::unique_ptr<WriteReport> write_report(const WriteOutput& output, bool several, const Streams& streams) {
    if (output.json_lines) return std::make_unique<JsonLinesReport>(output, several, streams);
    return std::make_unique<TextReport>(output, several, streams);
}

// A refusal or a fault outranks the status for a write: with one file written and another faulted,
// the fault is returned. A clean run that wrote something returns `written` only when the
// exit_code option asks for it, else `done`.
int run_status(int worst, bool any_written, const WriteOutput& output) {
    if (worst == exit_status::done && any_written && output.exit_code) return exit_status::written;
    return worst;
}

}  // namespace tlv
