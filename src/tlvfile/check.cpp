// Checking configuration files against the bounds and the password rule.
#include "tlvfile/check.hpp"

#include <algorithm>

#include "console/fault.hpp"
#include "model/password_rule.hpp"
#include "tlvfile/exit_status.hpp"
#include "tlvfile/stored_values.hpp"

namespace tlv {

namespace {

// The problems of one file's values, each naming the parameter by its short name.
std::vector<std::string> problems_of(const StoredValues& stored) {
    std::vector<std::string> problems;
    if (!password_rule(stored.password)) {
        problems.push_back(std::string(parameter(1).short_name) + ": " + std::string(password_rule_message));
    }
    for (const int p : out_of_bounds(stored)) {
        problems.push_back(std::string(parameter(p).short_name) + ": stored " +
                           stored_number_text(p, stored.value[p]) + ", outside its bounds " + bounds_text(p));
    }
    return problems;
}

}  // namespace

int run_check(const std::vector<Target>& targets, std::ostream& out, std::ostream& err) {
    int status = exit_status::done;
    for (const Target& each : targets) {
        if (!each.trouble.empty()) {
            err << "tlvfile: " << each.trouble << "\n";
            status = exit_status::trouble;
            continue;
        }
        const TargetFile& target = each.file;
        StoredValues stored;
        try {
            stored = read_stored_values(target);
        } catch (const Fault& failure) {
            err << "tlvfile: " << fault_line(target, failure.fault_code) << "\n";
            status = std::max(status, exit_status::problem);
            continue;
        }
        const std::string note = length_note(stored);
        if (!note.empty()) out << target.shown << ": " << note << "\n";
        const std::vector<std::string> problems = problems_of(stored);
        for (const std::string& problem : problems) out << target.shown << ": " << problem << "\n";
        if (problems.empty()) out << target.shown << ": ok\n";
        if (!problems.empty()) status = std::max(status, exit_status::problem);
    }
    return status;
}

}  // namespace tlv
