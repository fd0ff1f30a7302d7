// Writing a planned record, and a plan as a file's outcome.
#include "tlvfile/record_writing.hpp"

#include <utility>

#include "base/fault.hpp"
#include "tlvfile/fault_of.hpp"

namespace tlv {

std::optional<Faulted> write_record(ConfigurationEdit& file, const ConfigRecord& record) {
    bool torn = false;
    const int fault = fault_of([&] {
        try {
            file.write(record);
        } catch (const Fault&) {
            torn = file.last_write() == RecordFile::WriteOutcome::torn;
            throw;
        }
    });
    if (fault == 0) return std::nullopt;
    return Faulted{fault, "", false, torn};
}

WriteOutcome::State outcome_of(WritePlan plan, const StoredRecord& before, bool written) {
    if (!plan.refusals.empty()) return Refused{std::move(plan.refusals), false};
    if (plan.too_long) return LeftLong{before.file_length};
    const long long length = before.file_length;
    return Planned{before.known ? std::optional<StoredRecord>(before) : std::nullopt, std::move(plan), length, written, {}};
}

}  // namespace tlv
