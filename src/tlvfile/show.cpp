// Printing configuration files as lists or as JSON, each as it is read.
#include "tlvfile/show.hpp"

#include "tlvfile/exit_status.hpp"
#include "tlvfile/json_output.hpp"
#include "tlvfile/parameter_listing.hpp"
#include "tlvfile/show_json.hpp"
#include "tlvfile/stored_values.hpp"

namespace tlv {

int run_show(const ShowRequest& request, std::istream& in, std::ostream& out, std::ostream& err) {
    const TargetSelection& selection = request.targets;
    const bool several = several_targets(selection);
    JsonOutput json(out, json_form(request.json, request.json_lines, several));
    int status = exit_status::done;
    bool first_block = true;
    const auto name_of = [&](const TargetFile& target) {
        return request.null_names ? target.given + '\0' : target.shown + ": ";
    };
    const int taken = for_each_target(selection, in, err, [&](const Target& each) {
        const TargetFile& target = each.file;
        if (each.finding.kind == Finding::Kind::leftover) return;  // check's to tell
        if (each.finding.kind != Finding::Kind::none) {
            err << "tlvfile: " << target.shown << ": " << finding_text(each.finding) << "\n";
            status = exit_status::worst(status, finding_status(each.finding));
            if (json.form() == JsonForm::lines) json.put(finding_object(target.given, each.finding));
            return;
        }
        StoredValues stored;
        if (const int fault_code = read_target(each, stored, err); fault_code != 0) {
            status = exit_status::trouble;
            if (json.form() == JsonForm::lines) json.put(fault_object(target.given, fault_code));
            return;
        }
        if (json.active()) {
            json.put(show_object(target.given, stored, request.show_password));
            return;
        }
        if (several) out << (first_block ? "" : "\n") << (request.null_names ? target.given + '\0' : target.shown + ":") << "\n";
        first_block = false;
        const std::string note = length_note(stored);
        if (!note.empty()) out << name_of(target) << note << "\n";
        out << parameter_listing(stored, request.show_password);
    });
    return exit_status::worst(status, taken);
}

}  // namespace tlv
