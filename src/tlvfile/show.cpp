// Printing one configuration file as a list or as JSON.
#include "tlvfile/show.hpp"

#include "console/fault.hpp"
#include "tlvfile/exit_status.hpp"
#include "tlvfile/show_json.hpp"
#include "tlvfile/show_text.hpp"

namespace tlv {

int run_show(const ShowRequest& request, std::ostream& out, std::ostream& err) {
    const TargetFile target = target_file(request.file);
    StoredValues stored;
    try {
        stored = read_stored_values(target);
    } catch (const Fault& failure) {
        err << "tlvfile: " << fault_line(target, failure.fault_code) << "\n";
        return exit_status::problem;
    }
    if (request.json) {
        out << show_json(stored, request.show_password);
        return exit_status::done;
    }
    const std::string note = length_note(stored);
    if (!note.empty()) out << target.shown << ": " << note << "\n";
    out << show_text(stored, request.show_password);
    return exit_status::done;
}

}  // namespace tlv
