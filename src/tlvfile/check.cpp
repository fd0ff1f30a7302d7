// Checking configuration files against the bounds and the password rule, each as it is read.
#include "tlvfile/check.hpp"

#include "tlvfile/exit_status.hpp"
#include "tlvfile/target_reading.hpp"
#include "tlvfile/targets.hpp"

namespace tlv {

int run_check(const CheckRequest& request, std::istream& in, std::ostream& out, std::ostream& err) {
    // Held here until the read ends: the callback below uses the report by reference.
    const std::unique_ptr<ReadReport> report = read_report(request.read, several_targets(request.read.targets), out, err);
    return read_each_target(request.read.targets, request.read.workers, in, report->writer(), [&](const TargetRead& read, ToldText& told) {
        if (read.stored == nullptr) {
            // Without stored values, a nonzero fault is told first; the finding is dereferenced
            // only when the fault is zero, so it must be set then.
            if (read.fault != 0) {
                report->checked_fault(told, read.file, read.fault);
            } else {
                report->checked_finding(told, read.file, *read.finding);
            }
            // Not a verdict on the file: the run's status is what read_each_target returns.
            return exit_status::done;
        }
        report->checked(told, read.file, *read.stored);
        // Told either way; only the status differs.
        return keeps_rules(*read.stored) ? exit_status::done : exit_status::broken;
    });
}

}  // namespace tlv
