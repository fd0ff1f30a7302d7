// Reading each target as the walk reaches it, once for every reading command.
#include "tlvfile/target_reading.hpp"

#include "tlvfile/exit_status.hpp"
#include "tlvfile/show_json.hpp"

namespace tlv {

// Runs one loop over the targets and folds their outcomes into a single exit status. Findings go
// to use unread, while other targets go through read_target first. told_without_values is a test
// for such a use: true means there are no values to print.
int read_each_target(const TargetSelection& selection, std::istream& in, std::ostream& err,
                     const std::function<int(const TargetRead&)>& use) {
    int status = exit_status::done;
    const int taken = for_each_target(selection, in, err, [&](const Target& each) {
        if (each.finding.kind != Finding::Kind::none) {
            status = exit_status::worst(status, finding_status(each.finding));
            status = exit_status::worst(status, use({each}));
            return;
        }
        StoredRecord stored;
        const int fault_code = read_target(each, stored, err);
        if (fault_code != 0) status = exit_status::trouble;
        // The pointer is to a local of this call, so use must not keep it.
        status = exit_status::worst(status, use({each, fault_code == 0 ? &stored : nullptr, fault_code}));
    });
    // Adds the trouble of names that never became targets, which the lambda does not see.
    return exit_status::worst(status, taken);
}

bool told_without_values(const TargetRead& read, JsonOutput& json, std::ostream& err) {
    if (read.stored != nullptr) return false;
    const Target& target = read.target;
    const bool lines = json.form() == JsonForm::lines;
    if (read.fault_code != 0) {
        // No line on err here, as read_target has already written it.
        if (lines) json.put(fault_object(target.file.given, read.fault_code));
    } else if (target.finding.kind != Finding::Kind::leftover) {
        err << "tlvfile: " << target.file.shown << ": " << finding_text(target.finding) << "\n";
        if (lines) json.put(finding_object(target.file.given, target.finding));
    }
    return true;
}

}  // namespace tlv
