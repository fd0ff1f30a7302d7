// Checking configuration files against the bounds and the password rule, each as it is read.
#include "tlvfile/check.hpp"

#include <nlohmann/json.hpp>

#include "base/fault.hpp"
#include "model/answer_rules.hpp"
#include "model/password_rule.hpp"
#include "tlvfile/exit_status.hpp"
#include "tlvfile/json_file_name.hpp"
#include "tlvfile/json_output.hpp"
#include "tlvfile/show_json.hpp"
#include "tlvfile/target_reading.hpp"
#include "tlvfile/targets.hpp"

namespace tlv {

namespace {

// The problems of one file's values, each naming the parameter by its short name.
std::vector<std::string> problems_of(const StoredRecord& stored) {
    std::vector<std::string> problems;
    if (!password_rule_no_blank_byte(stored.record.password())) {
        problems.push_back(std::string(parameter(1).short_name) + ": " + std::string(password_rule_message));
    }
    for (const int p : out_of_bounds(stored)) {
        problems.push_back(std::string(parameter(p).short_name) + ": stored " +
                           stored_number_text(p, stored.record.number(p)) + ", outside its bounds " + bounds_text(p));
    }
    return problems;
}

// A number as the JSON forms hold it: the hexadecimal one as its 16-bit pattern.
nlohmann::ordered_json json_number(int p, std::int16_t value) {
    if (parameter(p).kind == Kind::hexadecimal) return static_cast<std::uint16_t>(value);
    return value;
}

nlohmann::ordered_json checked_object(const TargetFile& target, const StoredRecord& stored) {
    nlohmann::ordered_json outside = nlohmann::ordered_json::array();
    for (const int p : out_of_bounds(stored)) {
        const Parameter& row = parameter(p);
        outside.push_back({{"name", std::string(row.short_name)},
                           {"stored", json_number(p, stored.record.number(p))},
                           {"minimum", json_number(p, lower_bound(row))},
                           {"maximum", json_number(p, row.maximum)}});
    }
    const bool password_kept = password_rule_no_blank_byte(stored.record.password());
    nlohmann::ordered_json object;
    put_file_name(object, target.given);
    object["ok"] = password_kept && outside.empty();
    object["out_of_bounds"] = outside;
    object["password_rule_broken"] = !password_kept;
    object["length"] = stored.file_length;
    const std::string note = length_note(stored);
    object["length_note"] = note.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(note);
    return object;
}

// The fault object of show, with "ok" after the name.
nlohmann::ordered_json checked_fault_object(const TargetFile& target, int fault_code) {
    nlohmann::ordered_json object;
    put_file_name(object, target.given);
    object["ok"] = false;
    object.update(fault_object(target.given, fault_code), true);
    return object;
}

// A finding, with "ok" after the name: false when it breaks a rule.
nlohmann::ordered_json checked_finding_object(const TargetFile& target, const Finding& finding) {
    nlohmann::ordered_json object;
    put_file_name(object, target.given);
    object["ok"] = finding_status(finding) == exit_status::done;
    object.update(finding_object(target.given, finding), true);
    return object;
}

}  // namespace

int run_check(const CheckRequest& request, std::istream& in, std::ostream& out, std::ostream& err) {
    const TargetSelection& selection = request.targets;
    JsonOutput json(out, json_form(request.json, request.json_lines, several_targets(selection)));
    const auto name_of = [&](const TargetFile& target) {
        return request.null_names ? target.given + '\0' : target.shown + ": ";
    };
    return read_each_target(selection, in, err, [&](const TargetRead& read) {
        const TargetFile& target = read.file;
        if (read.fault_code != 0) {
            json.put(checked_fault_object(target, read.fault_code));
            return exit_status::done;
        }
        if (read.stored == nullptr) {
            if (!json.active()) {
                out << name_of(target) << finding_text(*read.finding) << "\n";
            } else if (!json.put(checked_finding_object(target, *read.finding))) {
                // The one object of a folder named alone is its file's: the finding is told beside it.
                err << "tlvfile: " << target.shown << ": " << finding_text(*read.finding) << "\n";
            }
            return exit_status::done;
        }
        const std::vector<std::string> problems = problems_of(*read.stored);
        if (json.active()) {
            json.put(checked_object(target, *read.stored));
        } else {
            const std::string note = length_note(*read.stored);
            if (!note.empty()) out << name_of(target) << note << "\n";
            for (const std::string& problem : problems) out << name_of(target) << problem << "\n";
            if (problems.empty()) out << name_of(target) << "ok\n";
        }
        return problems.empty() ? exit_status::done : exit_status::broken;
    });
}

}  // namespace tlv
