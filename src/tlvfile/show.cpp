// Printing configuration files as lists or as JSON, each as it is read.
#include "tlvfile/show.hpp"

#include "tlvfile/exit_status.hpp"
#include "tlvfile/target_reading.hpp"
#include "tlvfile/targets.hpp"

namespace tlv {

int run_show(const ShowRequest& request, std::istream& in, std::ostream& out, std::ostream& err) {
    const std::unique_ptr<ReadReport> report = read_report(request.read, several_targets(request.read.targets), out, err);
    return read_each_target(request.read.targets, request.read.workers, in, report->writer(), [&](const TargetRead& read, ToldText& told) {
        if (!said_without_values(*report, told, read)) report->shown(told, read.file, *read.stored);
        return exit_status::done;
    });
}

}  // namespace tlv
