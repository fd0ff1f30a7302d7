// Printing configuration files as lists or as JSON, each as it is read.
#include "tlvfile/show.hpp"

#include "tlvfile/exit_status.hpp"
#include "tlvfile/target_reading.hpp"

namespace tlv {

int run_show(const ShowRequest& request, std::istream& in, std::ostream& out, std::ostream& err) {
    const std::unique_ptr<ReadReport> report = read_report(request.read, several_targets(request.read.targets), out, err);
    return read_each_target(request.read.targets, in, err, [&](const TargetRead& read) {
        if (read.stored != nullptr) {
            report->shown(read.target.file, *read.stored);
        } else if (read.fault_code != 0) {
            report->fault(read.target.file, read.fault_code);
        } else {
            report->finding(read.target.file, read.target.finding);
        }
        return exit_status::done;
    });
}

}  // namespace tlv
