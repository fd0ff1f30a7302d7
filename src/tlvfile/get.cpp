// Printing the values of named parameters.
#include "tlvfile/get.hpp"

#include <nlohmann/json.hpp>

#include "tlvfile/assignments.hpp"
#include "tlvfile/exit_status.hpp"
#include "tlvfile/fault_of.hpp"
#include "tlvfile/json_text.hpp"
#include "tlvfile/password_glyphs.hpp"
#include "tlvfile/shown_text.hpp"
#include "tlvfile/stored_values.hpp"

namespace tlv {

int run_get(const GetRequest& request, std::ostream& out, std::ostream& err) {
    std::vector<int> wanted;
    for (const std::string& name : request.names) {
        const int p = parameter_named(name);
        if (p == 0) {
            err << "tlvfile: " << shown_text(name) << ": no parameter is named so\n";
            return exit_status::trouble;
        }
        wanted.push_back(p);
    }
    const TargetFile target = target_file(request.file);
    StoredRecord stored;
    if (const int fault_code = fault_of([&] { stored = read_stored_values(target); })) {
        err << "tlvfile: " << fault_line(target, fault_code) << "\n";
        return exit_status::trouble;
    }
    if (!request.json) {
        for (const int p : wanted) out << shown_value(stored.record, p, request.show_password) << "\n";
        return exit_status::done;
    }
    // The numbers as show --json holds them, so that the object can be given to set --json.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const int p : wanted) {
        const std::string name(parameter(p).short_name);
        if (p == 1) {
            if (request.show_password) object[name] = password_glyphs(stored.record.password());
        } else if (parameter(p).kind == Kind::hexadecimal) {
            object[name] = static_cast<std::uint16_t>(stored.record.number(p));
        } else {
            object[name] = stored.record.number(p);
        }
    }
    out << json_text(object);
    return exit_status::done;
}

}  // namespace tlv
