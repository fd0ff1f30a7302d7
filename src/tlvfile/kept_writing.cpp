// Opening a kept file again by its route, under the lock, and writing its plan.
#include "tlvfile/kept_writing.hpp"

#include "base/fault.hpp"
#include "tlvfile/fault_of.hpp"
#include "tlvfile/record_writing.hpp"
#include "tlvfile/write_plan.hpp"

namespace tlv {

KeptWriting::KeptWriting(const GivenValues& given, bool force, double wait_seconds)
    : given_(given), force_(force), wait_(wait_seconds) {}

WriteOutcome::State KeptWriting::write(const KeptFile& kept) {
    std::optional<WriteOutcome::State> state;
    const int fault = fault_of([&] {
        const FileServices& folder = reach_.folder_of(kept.route);
        ConfigurationEdit file =
            wait_.opened([&] { return ConfigurationEdit(folder, kept.name, ConfigurationEdit::Purpose::changing); });
        // The name now refers to another file (its folder or the file replaced meanwhile):
        // what was read is not that file, and nothing is written to it.
        if (!(file.exact_identity() == kept.identity)) throw Fault(fault::path_file_access_error);
        WritePlan plan = plan_set(given_, file.stored(), force_);
        const bool writing = plan.refusals.empty() && plan.to_write && !plan.too_long;
        const std::optional<Faulted> failed = writing ? write_record(file, plan.after) : std::nullopt;
        state = failed ? WriteOutcome::State(*failed) : outcome_of(std::move(plan), file.stored(), writing);
    });
    if (fault != 0) return Faulted{fault, "", false, false};
    return *state;
}

WriteOutcome::State KeptWriting::unwritten(const KeptFile& kept) const {
    return outcome_of(plan_set(given_, kept.before, force_), kept.before, false);
}

}  // namespace tlv
