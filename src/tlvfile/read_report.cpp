// The two printers of show, check and get.
#include "tlvfile/read_report.hpp"

#include <nlohmann/json.hpp>

#include "model/answer_rules.hpp"
#include "model/password_rule.hpp"
#include "tlvfile/exit_status.hpp"
#include "tlvfile/json_file_name.hpp"
#include "tlvfile/json_forms.hpp"
#include "tlvfile/json_output.hpp"
#include "tlvfile/parameter_listing.hpp"
#include "tlvfile/stored_values.hpp"
#include "tlvfile/target_reading.hpp"

namespace tlv {

namespace {

using Json = nlohmann::ordered_json;

// A finding of show and get, on standard error in both forms: a leftover is check's to tell.
void say_finding(std::ostream& err, const TargetFile& file, const Finding& finding) {
    err << "tlvfile: " << file.shown << ": " << finding_text(finding) << "\n";
}

class TextReport : public ReadReport {
public:
    TextReport(const ReadOptions& options, bool several, std::ostream& out, std::ostream& err)
        : options_(options), several_(several), out_(out), err_(err) {}

    void shown(const TargetFile& file, const StoredRecord& stored) override {
        if (several_) out_ << (first_block_ ? "" : "\n") << (options_.null_names ? file.given + '\0' : file.shown + ":") << "\n";
        first_block_ = false;
        note(file, stored);
        out_ << parameter_listing(stored, options_.show_password);
    }
    void picked(const TargetFile& file, const StoredRecord& stored, const std::vector<int>& wanted, bool all) override {
        const std::string head = several_ ? name(file) : "";
        for (const int p : wanted) {
            out_ << head << (all ? std::string(parameter(p).short_name) + "=" : "")
                 << shown_value(stored.record, p, options_.show_password) << "\n";
        }
    }
    void checked(const TargetFile& file, const StoredRecord& stored) override {
        note(file, stored);
        const std::vector<std::string> broken = broken_rules(stored);
        for (const std::string& rule : broken) out_ << name(file) << rule << "\n";
        if (broken.empty()) out_ << name(file) << "ok\n";
    }
    void fault(const TargetFile&, int) override {}
    void finding(const TargetFile& file, const Finding& finding) override {
        if (finding.kind != Finding::Kind::leftover) say_finding(err_, file, finding);
    }
    void checked_fault(const TargetFile&, int) override {}
    void checked_finding(const TargetFile& file, const Finding& finding) override {
        out_ << name(file) << finding_text(finding) << "\n";
    }

private:
    // The name before each line of a file: as messages name it, or raw and ended by a NUL.
    std::string name(const TargetFile& file) const { return options_.null_names ? file.given + '\0' : file.shown + ": "; }
    void note(const TargetFile& file, const StoredRecord& stored) {
        const std::string text = length_note(stored);
        if (!text.empty()) out_ << name(file) << text << "\n";
    }

    const ReadOptions& options_;
    bool several_;
    bool first_block_ = true;
    std::ostream& out_;
    std::ostream& err_;
};

class JsonReport : public ReadReport {
public:
    JsonReport(const ReadOptions& options, bool several, std::ostream& out, std::ostream& err)
        : options_(options), json_(out, json_form(options.json, options.json_lines, several)), err_(err) {}

    void shown(const TargetFile& file, const StoredRecord& stored) override {
        Json object = named(file);
        for (int p = options_.show_password ? 1 : 2; p <= parameter_count; ++p) {
            object[std::string(parameter(p).short_name)] = json_value(stored.record, p, true);
        }
        Json outside = Json::array();
        for (const int p : out_of_bounds(stored)) outside.push_back(std::string(parameter(p).short_name));
        object["out_of_bounds"] = outside;
        json_.put(object);
    }
    void picked(const TargetFile& file, const StoredRecord& stored, const std::vector<int>& wanted, bool) override {
        // The one object is of the values alone, so that set --json takes it back.
        Json object = json_.form() == JsonForm::one ? Json::object() : named(file);
        for (const int p : wanted) {
            // The one object and the array leave the password out unless it is shown; JSON Lines masks it.
            if (p == 1 && !options_.show_password && json_.form() != JsonForm::lines) continue;
            object[std::string(parameter(p).short_name)] = json_value(stored.record, p, options_.show_password);
        }
        json_.put(object);
    }
    void checked(const TargetFile& file, const StoredRecord& stored) override {
        Json outside = Json::array();
        for (const int p : out_of_bounds(stored)) {
            const Parameter& row = parameter(p);
            outside.push_back({{"name", std::string(row.short_name)},
                               {"stored", json_number(p, stored.record.number(p))},
                               {"minimum", json_number(p, lower_bound(row))},
                               {"maximum", json_number(p, row.maximum)}});
        }
        const bool password_kept = stored_password_rule(stored.record.password());
        Json object = named(file);
        object["ok"] = password_kept && outside.empty();
        object["out_of_bounds"] = outside;
        object["password_rule_broken"] = !password_kept;
        object["length"] = stored.file_length;
        const std::string note = length_note(stored);
        object["length_note"] = note.empty() ? Json() : Json(note);
        json_.put(object);
    }
    void fault(const TargetFile& file, int fault_code) override {
        if (json_.form() != JsonForm::lines) return;
        Json object = named(file);
        object["fault"] = json_fault(fault_code);
        json_.put(object);
    }
    void finding(const TargetFile& file, const Finding& finding) override {
        if (finding.kind == Finding::Kind::leftover) return;
        say_finding(err_, file, finding);
        if (json_.form() != JsonForm::lines) return;
        Json object = named(file);
        object["finding"] = json_finding(finding);
        json_.put(object);
    }
    void checked_fault(const TargetFile& file, int fault_code) override {
        Json object = named(file);
        object["ok"] = false;
        object["fault"] = json_fault(fault_code);
        json_.put(object);
    }
    void checked_finding(const TargetFile& file, const Finding& finding) override {
        Json object = named(file);
        object["ok"] = finding_status(finding) == exit_status::done;
        object["finding"] = json_finding(finding);
        // The one object of a folder named alone is its file's: the finding is told beside it.
        if (!json_.put(object)) say_finding(err_, file, finding);
    }

private:
    // An object that begins with the file's name.
    static Json named(const TargetFile& file) {
        Json object;
        put_file_name(object, file.given);
        return object;
    }

    const ReadOptions& options_;
    JsonOutput json_;
    std::ostream& err_;
};

}  // namespace

bool told_without_values(ReadReport& report, const TargetRead& read) {
    if (read.stored != nullptr) return false;
    if (read.fault_code != 0) {
        report.fault(read.file, read.fault_code);
    } else {
        report.finding(read.file, *read.finding);
    }
    return true;
}

std::vector<std::string> broken_rules(const StoredRecord& stored) {
    std::vector<std::string> broken;
    if (!stored_password_rule(stored.record.password())) {
        broken.push_back(std::string(parameter(1).short_name) + ": " + std::string(password_rule_message));
    }
    for (const int p : out_of_bounds(stored)) {
        broken.push_back(std::string(parameter(p).short_name) + ": stored " + stored_number_text(p, stored.record.number(p)) +
                         ", outside its bounds " + bounds_text(p));
    }
    return broken;
}

bool keeps_rules(const StoredRecord& stored) {
    return stored_password_rule(stored.record.password()) && out_of_bounds(stored).empty();
}

std::unique_ptr<ReadReport> read_report(const ReadOptions& options, bool several, std::ostream& out,
                                        std::ostream& err) {
    if (options.json || options.json_lines) return std::make_unique<JsonReport>(options, several, out, err);
    return std::make_unique<TextReport>(options, several, out, err);
}

}  // namespace tlv
