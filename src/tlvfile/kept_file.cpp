// Reading one file of set to plan it, without a lock.
#include "tlvfile/kept_file.hpp"

#include "base/fault.hpp"
#include "tlvfile/fault_of.hpp"
#include "tlvfile/write_plan.hpp"

namespace tlv {

ResultNames names_of(const TargetFile& file) { return {file.shown, file.given}; }

KeptFile read_and_plan(const Target& target, const GivenValues& given, bool force) {
    if (const NoFile* none = std::get_if<NoFile>(&target)) {
        return {names_of(none->file), Faulted{none->fault, none->line, false, false}, {}, {}, {}, {}, false, false};
    }
    const TargetFile& found = file_of(target);
    KeptFile kept{names_of(found), {}, {}, found.route, found.name, {}, false, false};
    const int fault = fault_of([&] {
        if (found.name.empty()) throw Fault(fault::path_not_found);
        const ConfigurationEdit file(found.files, found.name, ConfigurationEdit::Purpose::looking);
        kept.before = file.stored();
        kept.identity = file.exact_identity();
    });
    if (fault != 0) {
        kept.fault = Faulted{fault, "", false, false};
        return kept;
    }
    const WritePlan plan = plan_set(given, kept.before, force);
    kept.refused = !plan.refusals.empty();
    kept.to_write = plan.to_write && !plan.too_long;
    return kept;
}

}  // namespace tlv
