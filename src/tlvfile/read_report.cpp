// The two printers of show, check and get.
#include "tlvfile/read_report.hpp"

#include <array>
#include <nlohmann/json.hpp>
#include <span>
#include <string_view>

#include "base/text_escaping.hpp"
#include "model/answer_rules.hpp"
#include "model/password_rule.hpp"
#include "tlvfile/exit_status.hpp"
#include "tlvfile/json_file_name.hpp"
#include "tlvfile/json_forms.hpp"
#include "tlvfile/json_line.hpp"
#include "tlvfile/json_output.hpp"
#include "tlvfile/parameter_listing.hpp"
#include "tlvfile/password_glyphs.hpp"
#include "tlvfile/stored_values.hpp"
#include "tlvfile/target_reading.hpp"

namespace tlv {

namespace {

using Json = nlohmann::ordered_json;

// A finding of show and get, on standard error in both forms: a leftover is check's to tell.
void say_finding(ToldText& told, const TargetFile& file, const Finding& finding) {
    std::string& err = told.err();
    err += "tlvfile: ";
    err += file.shown;
    err += ": ";
    err += finding_text(finding);
    err += '\n';
}

class TextReport : public ReadReport {
public:
    TextReport(const ReadOptions& options, bool several, std::ostream& out, std::ostream& err)
        : ReadReport(out, err), options_(options), several_(several) {}

    void shown(ToldText& told, const TargetFile& file, const StoredRecord& stored) const override {
        if (several_) {
            told.out(ToldWhen::later, "\n");
            told.entry();
            std::string& out = told.out();
            put_name(out, file, ":");
            out += '\n';
        } else {
            told.entry();
        }
        note(told, file, stored);
        told.out() += parameter_listing(stored, options_.show_password);
    }
    void picked(ToldText& told, const TargetFile& file, const StoredRecord& stored, const std::vector<int>& wanted,
                bool all) const override {
        std::string& out = told.out();
        for (const int p : wanted) {
            if (several_) put_name(out, file);
            if (all) {
                out += parameter(p).short_name;
                out += '=';
            }
            out += shown_value(stored.record, p, options_.show_password);
            out += '\n';
        }
    }
    void checked(ToldText& told, const TargetFile& file, const StoredRecord& stored) const override {
        note(told, file, stored);
        const std::vector<std::string> broken = broken_rules(stored);
        std::string& out = told.out();
        for (const std::string& rule : broken) {
            put_name(out, file);
            out += rule;
            out += '\n';
        }
        if (broken.empty()) {
            put_name(out, file);
            out += "ok\n";
        }
    }
    void fault(ToldText&, const TargetFile&, int) const override {}
    void finding(ToldText& told, const TargetFile& file, const Finding& finding) const override {
        if (finding.kind != Finding::Kind::leftover) say_finding(told, file, finding);
    }
    void checked_fault(ToldText&, const TargetFile&, int) const override {}
    void checked_finding(ToldText& told, const TargetFile& file, const Finding& finding) const override {
        std::string& out = told.out();
        put_name(out, file);
        out += finding_text(finding);
        out += '\n';
    }

private:
    // The name before each line of a file (or above its block, `after` ":"): as messages name
    // it, or raw and ended by a NUL.
    void put_name(std::string& out, const TargetFile& file, std::string_view after = ": ") const {
        if (options_.null_names) {
            out += file.given;
            out += '\0';
        } else {
            out += file.shown;
            out += after;
        }
    }
    void note(ToldText& told, const TargetFile& file, const StoredRecord& stored) const {
        const std::string text = length_note(stored);
        if (text.empty()) return;
        std::string& out = told.out();
        put_name(out, file);
        out += text;
        out += '\n';
    }

    const ReadOptions& options_;
    bool several_;
};

class JsonReport : public ReadReport {
public:
    JsonReport(const ReadOptions& options, bool several, std::ostream& out, std::ostream& err)
        : ReadReport(out, err), options_(options), form_(json_form(options.json, options.json_lines, several)) {}
    ~JsonReport() override { close_json(writer(), form_); }

    void shown(ToldText& told, const TargetFile& file, const StoredRecord& stored) const override {
        if (form_ == JsonForm::lines && shown_line(told, file, stored)) return;
        Json object = named(file);
        for (int p = options_.show_password ? 1 : 2; p <= parameter_count; ++p) {
            object[std::string(parameter(p).short_name)] = json_value(stored.record, p, true);
        }
        Json outside = Json::array();
        for (const int p : out_of_bounds(stored)) outside.push_back(std::string(parameter(p).short_name));
        object["out_of_bounds"] = outside;
        put_json(told, form_, object);
    }
    void picked(ToldText& told, const TargetFile& file, const StoredRecord& stored, const std::vector<int>& wanted,
                bool) const override {
        // The one object is of the values alone, so that set --json takes it back.
        Json object = form_ == JsonForm::one ? Json::object() : named(file);
        for (const int p : wanted) {
            // The one object and the array leave the password out unless it is shown; JSON Lines masks it.
            if (p == 1 && !options_.show_password && form_ != JsonForm::lines) continue;
            object[std::string(parameter(p).short_name)] = json_value(stored.record, p, options_.show_password);
        }
        put_json(told, form_, object);
    }
    void checked(ToldText& told, const TargetFile& file, const StoredRecord& stored) const override {
        Json outside = Json::array();
        for (const int p : out_of_bounds(stored)) {
            const Parameter& row = parameter(p);
            outside.push_back({{"name", std::string(row.short_name)},
                               {"stored", json_number(p, stored.record.number(p))},
                               {"minimum", json_number(p, lower_bound(row))},
                               {"maximum", json_number(p, row.maximum)}});
        }
        const bool password_kept = password_rule_no_blank_byte(stored.record.password());
        Json object = named(file);
        object["ok"] = password_kept && outside.empty();
        object["out_of_bounds"] = outside;
        object["password_rule_broken"] = !password_kept;
        object["length"] = stored.file_length;
        const std::string note = length_note(stored);
        object["length_note"] = note.empty() ? Json() : Json(note);
        put_json(told, form_, object);
    }
    void fault(ToldText& told, const TargetFile& file, int fault) const override {
        if (form_ != JsonForm::lines) return;
        Json object = named(file);
        object["fault"] = json_fault(fault);
        put_json(told, form_, object);
    }
    void finding(ToldText& told, const TargetFile& file, const Finding& finding) const override {
        if (finding.kind == Finding::Kind::leftover) return;
        say_finding(told, file, finding);
        if (form_ != JsonForm::lines) return;
        Json object = named(file);
        object["finding"] = json_finding(finding);
        put_json(told, form_, object);
    }
    void checked_fault(ToldText& told, const TargetFile& file, int fault) const override {
        Json object = named(file);
        object["ok"] = false;
        object["fault"] = json_fault(fault);
        put_json(told, form_, object);
    }
    void checked_finding(ToldText& told, const TargetFile& file, const Finding& finding) const override {
        Json object = named(file);
        object["ok"] = finding_status(finding) == exit_status::done;
        object["finding"] = json_finding(finding);
        // The one object of a folder named alone is its file's: the finding is said beside it.
        ToldText said;
        say_finding(said, file, finding);
        put_json(told, form_, object, said.err());
    }

private:
    // An object that begins with the file's name.
    // The JSON line of shown written straight, when its texts are valid UTF-8 (the others
    // take nlohmann's replacements): false when they are not.
    bool shown_line(ToldText& told, const TargetFile& file, const StoredRecord& stored) const {
        const std::string glyphs = options_.show_password ? password_glyphs(stored.record.password()) : std::string();
        if (!valid_utf8(file.given) || !valid_utf8(glyphs)) return false;
        std::string& out = told.out();
        JsonLine line(out);
        line.text("file", file.given);
        if (options_.show_password) line.text(parameter(1).short_name, glyphs);
        for (int p = 2; p <= parameter_count; ++p) {
            line.number(parameter(p).short_name, json_number_value(p, stored.record.number(p)));
        }
        std::array<std::string_view, parameter_count> outside{};
        std::size_t count = 0;
        for (const int p : out_of_bounds(stored)) outside[count++] = parameter(p).short_name;
        line.texts("out_of_bounds", std::span(outside.data(), count));
        line.close();
        out += '\n';
        told.entry();
        return true;
    }

    static Json named(const TargetFile& file) {
        Json object;
        put_file_name(object, file.given);
        return object;
    }

    const ReadOptions& options_;
    JsonForm form_;
};

}  // namespace

bool said_without_values(const ReadReport& report, ToldText& told, const TargetRead& read) {
    if (read.stored != nullptr) return false;
    if (read.fault != 0) {
        report.fault(told, read.file, read.fault);
    } else {
        report.finding(told, read.file, *read.finding);
    }
    return true;
}

std::vector<std::string> broken_rules(const StoredRecord& stored) {
    std::vector<std::string> broken;
    if (!password_rule_no_blank_byte(stored.record.password())) {
        broken.push_back(std::string(parameter(1).short_name) + ": " + std::string(password_rule_message));
    }
    for (const int p : out_of_bounds(stored)) {
        broken.push_back(std::string(parameter(p).short_name) + ": stored " + stored_number_text(p, stored.record.number(p)) +
                         ", outside its bounds " + bounds_text(p));
    }
    return broken;
}

bool keeps_rules(const StoredRecord& stored) {
    return password_rule_no_blank_byte(stored.record.password()) && out_of_bounds(stored).empty();
}

std::unique_ptr<ReadReport> read_report(const ReadOptions& options, bool several, std::ostream& out,
                                        std::ostream& err) {
    if (options.json || options.json_lines) return std::make_unique<JsonReport>(options, several, out, err);
    return std::make_unique<TextReport>(options, several, out, err);
}

}  // namespace tlv
