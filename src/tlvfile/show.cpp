// Printing configuration files as lists or as JSON, each as it is read.
#include "tlvfile/show.hpp"

#include "tlvfile/exit_status.hpp"
#include "tlvfile/json_output.hpp"
#include "tlvfile/parameter_listing.hpp"
#include "tlvfile/show_json.hpp"
#include "tlvfile/target_reading.hpp"
#include "tlvfile/targets.hpp"

namespace tlv {

int run_show(const ShowRequest& request, std::istream& in, std::ostream& out, std::ostream& err) {
    const TargetSelection& selection = request.targets;
    const bool several = several_targets(selection);
    JsonOutput json(out, json_form(request.json, request.json_lines, several));
    bool first_block = true;
    return read_each_target(selection, in, err, [&](const TargetRead& read) {
        if (told_without_values(read, json, err)) return exit_status::done;
        const TargetFile& target = read.file;
        if (json.active()) {
            json.put(show_object(target.given, *read.stored, request.show_password));
            return exit_status::done;
        }
        if (several) out << (first_block ? "" : "\n") << (request.null_names ? target.given + '\0' : target.shown + ":") << "\n";
        first_block = false;
        const std::string note = length_note(*read.stored);
        if (!note.empty()) out << (request.null_names ? target.given + '\0' : target.shown + ": ") << note << "\n";
        out << parameter_listing(*read.stored, request.show_password);
        return exit_status::done;
    });
}

}  // namespace tlv
