// Printing configuration files as lists or as JSON.
#include "tlvfile/show.hpp"

#include <algorithm>

#include "console/fault.hpp"
#include "tlvfile/exit_status.hpp"
#include "tlvfile/show_json.hpp"
#include "tlvfile/show_text.hpp"

namespace tlv {

namespace {

// A JSON text one level further in, for an element of the array.
std::string indented(const std::string& json) {
    std::string text = "  ";
    for (std::size_t i = 0; i < json.size(); ++i) {
        text += json[i];
        if (json[i] == '\n' && i + 1 < json.size()) text += "  ";
    }
    return text;
}

}  // namespace

int run_show(const ShowRequest& request, const std::vector<Target>& targets, std::ostream& out,
             std::ostream& err) {
    // Decided by the arguments, so that a script gets the same form whatever a tree holds.
    const bool several = request.targets.size() > 1 ||
                         std::any_of(request.targets.begin(), request.targets.end(),
                                     [](const TargetArgument& argument) { return argument.tree; });
    int status = exit_status::done;
    bool first = true;
    if (several && request.json) out << "[\n";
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
        if (request.json) {
            if (!several) {
                out << show_json(stored, request.show_password);
                continue;
            }
            std::string object = show_json(stored, request.show_password, target.shown);
            object.pop_back();  // its line feed: the separator follows
            out << (first ? "" : ",\n") << indented(object);
        } else {
            if (several) out << (first ? "" : "\n") << target.shown << ":\n";
            const std::string note = length_note(stored);
            if (!note.empty()) out << target.shown << ": " << note << "\n";
            out << show_text(stored, request.show_password);
        }
        first = false;
    }
    if (several && request.json) out << (first ? "" : "\n") << "]\n";
    return status;
}

}  // namespace tlv
