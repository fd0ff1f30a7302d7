// Printing configuration files as lists or as JSON.
#include "tlvfile/show.hpp"

#include "console/fault.hpp"
#include "tlvfile/exit_status.hpp"
#include "tlvfile/show_json.hpp"
#include "tlvfile/show_text.hpp"

namespace tlv {

int run_show(const ShowRequest& request, std::ostream& out, std::ostream& err) {
    const std::vector<Target> targets = targets_of(request.files, request.recursive);
    // A tree gives the form of several files whatever it holds, so that a script can rely on it.
    const bool several = targets.size() > 1 || request.recursive;
    int status = exit_status::done;
    std::vector<std::pair<std::string, StoredRecord>> read;
    bool first_block = true;
    for (const Target& each : targets) {
        const TargetFile& target = each.file;
        StoredRecord stored;
        if (read_target(each, stored, err) != 0) {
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
