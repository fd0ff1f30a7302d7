// Opening a kept file again by its route, under the lock, and writing its plan.
#include "tlvfile/kept_writing.hpp"

#include "base/fault.hpp"
#include "tlvfile/fault_of.hpp"
#include "tlvfile/record_writing.hpp"
#include "tlvfile/write_plan.hpp"

namespace tlv {

namespace {

// The open file is the one read, in the folders read: what its hash of identities says.
void check_same(const ReachedFolder& reached, const KeptFile& kept, const ConfigurationEdit& file) {
    KeyedHash identities = reached.identities;
    add_identity(identities, file.exact_identity());
    // The name now refers to another file, or a folder on the way is another: what was read
    // is not that file, and nothing is written to it.
    if (identities.value() != kept.identities) throw Fault(fault::path_file_access_error);
}

}  // namespace

KeptWriting::KeptWriting(const GivenValues& given, bool force, double wait_seconds, const HashKey& key)
    : given_(given), force_(force), wait_(wait_seconds), key_(key) {}

std::variant<ReachedFolder, Faulted> KeptWriting::reach(const KeptFile& kept) {
    KeyedHash identities(key_);
    const FileServices* folder = nullptr;
    const int fault = fault_of([&] { folder = &reach_.folder_of(kept.route, identities); });
    if (fault != 0) return Faulted{fault, "", false, false};
    return ReachedFolder{*folder, identities};
}

WriteOutcome::State KeptWriting::write(const ReachedFolder& reached, const KeptFile& kept) const {
    std::optional<WriteOutcome::State> state;
    const int fault = fault_of([&] {
        ConfigurationEdit file = wait_.opened(
            [&] { return ConfigurationEdit(reached.folder, kept.name, ConfigurationEdit::Purpose::changing); });
        check_same(reached, kept, file);
        WritePlan plan = plan_set(given_, file.stored(), force_);
        const bool writing = plan.refusals.empty() && plan.to_write && !plan.too_long;
        const std::optional<Faulted> failed = writing ? write_record(file, plan.after) : std::nullopt;
        state = failed ? WriteOutcome::State(*failed) : outcome_of(std::move(plan), file.stored(), writing);
    });
    if (fault != 0) return Faulted{fault, "", false, false};
    return *state;
}

WriteOutcome::State KeptWriting::unwritten(const ReachedFolder& reached, const KeptFile& kept, bool may_write) const {
    std::optional<WritePlan> plan;
    StoredRecord before;
    const int fault = fault_of([&] {
        const ConfigurationEdit file(reached.folder, kept.name, ConfigurationEdit::Purpose::looking);
        check_same(reached, kept, file);
        before = file.stored();
        plan = plan_set(given_, before, force_);
    });
    if (fault != 0) return Faulted{fault, "", false, false};
    if (may_write && plan->refusals.empty() && plan->to_write && !plan->too_long) return write(reached, kept);
    return outcome_of(std::move(*plan), before, false);
}

}  // namespace tlv
