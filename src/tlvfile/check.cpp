// Checking configuration files against the bounds and the password rule.
#include "tlvfile/check.hpp"

#include <nlohmann/json.hpp>

#include "console/fault.hpp"
#include "model/answer_rules.hpp"
#include "model/password_rule.hpp"
#include "tlvfile/exit_status.hpp"
#include "tlvfile/json_text.hpp"
#include "tlvfile/stored_values.hpp"

namespace tlv {

namespace {

// The problems of one file's values, each naming the parameter by its short name.
std::vector<std::string> problems_of(const StoredRecord& stored) {
    std::vector<std::string> problems;
    if (!stored_password_rule(stored.record.password())) {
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
    const bool password_kept = stored_password_rule(stored.record.password());
    nlohmann::ordered_json object;
    object["file"] = target.given;
    object["ok"] = password_kept && outside.empty();
    object["out_of_bounds"] = outside;
    object["password_rule_broken"] = !password_kept;
    object["length"] = stored.file_length;
    const std::string note = length_note(stored);
    object["length_note"] = note.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(note);
    return object;
}

nlohmann::ordered_json fault_object(const TargetFile& target, int fault_code) {
    nlohmann::ordered_json object;
    object["file"] = target.given;
    object["ok"] = false;
    object["fault"] = {{"number", fault_code}, {"meaning", fault_meaning(fault_code)}};
    return object;
}

}  // namespace

int run_check(const CheckRequest& request, std::ostream& out, std::ostream& err) {
    const std::vector<Target> targets = targets_of(request.files, request.recursive);
    // A tree gives the form of several files whatever it holds, so that a script can rely on it.
    const bool several = targets.size() > 1 || request.recursive;
    int status = exit_status::done;
    nlohmann::ordered_json objects = nlohmann::ordered_json::array();
    for (const Target& each : targets) {
        const TargetFile& target = each.file;
        StoredRecord stored;
        if (const int fault_code = read_target(each, stored, err); fault_code != 0) {
            if (request.json) objects.push_back(fault_object(target, fault_code));
            status = exit_status::trouble;
            continue;
        }
        const std::vector<std::string> problems = problems_of(stored);
        if (!problems.empty()) status = exit_status::worst(status, exit_status::broken);
        if (request.json) {
            objects.push_back(checked_object(target, stored));
            continue;
        }
        const std::string note = length_note(stored);
        if (!note.empty()) out << target.shown << ": " << note << "\n";
        for (const std::string& problem : problems) out << target.shown << ": " << problem << "\n";
        if (problems.empty()) out << target.shown << ": ok\n";
    }
    if (request.json) out << json_text(several ? objects : objects.at(0));
    return status;
}

}  // namespace tlv
