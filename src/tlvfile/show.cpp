// Printing configuration files as lists or as JSON.
#include "tlvfile/show.hpp"

#include "console/fault.hpp"
#include "tlvfile/exit_status.hpp"
#include "tlvfile/fault_of.hpp"
#include "tlvfile/show_json.hpp"
#include "tlvfile/show_text.hpp"

namespace tlv {

int run_show(const ShowRequest& request, std::ostream& out, std::ostream& err) {
    const std::vector<TargetFile> targets = targets_of(request.files);
    const bool several = targets.size() > 1;
    int status = exit_status::done;
    std::vector<std::pair<std::string, StoredValues>> read;
    bool first_block = true;
    for (const TargetFile& target : targets) {
        StoredValues stored;
        if (const int fault_code = fault_of([&] { stored = read_stored_values(target); })) {
            err << "tlvfile: " << fault_line(target, fault_code) << "\n";
            status = exit_status::trouble;
            continue;
        }
        if (request.json) {
            read.emplace_back(target.given, stored);
            continue;
        }
        if (several) out << (first_block ? "" : "\n") << target.shown << ":\n";
        first_block = false;
        const std::string note = length_note(stored);
        if (!note.empty()) out << target.shown << ": " << note << "\n";
        out << show_text(stored, request.show_password);
    }
    if (request.json && (several || !read.empty())) out << show_json(read, several, request.show_password);
    return status;
}

}  // namespace tlv
