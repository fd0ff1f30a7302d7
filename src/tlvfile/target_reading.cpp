// Reading each target as the walk gives it, once for every reading command.
#include "tlvfile/target_reading.hpp"

#include "tlvfile/exit_status.hpp"
#include "tlvfile/fault_of.hpp"
#include "tlvfile/targets.hpp"

namespace tlv {

namespace {

// What one target gives, said on err when it gives no file or its file cannot be read; the
// status it gives the run.
struct ReadTarget {
    const std::function<int(const TargetRead&)>& use;
    std::ostream& err;

    int operator()(const FoundFinding& found) const {
        return exit_status::worst(finding_status(found.finding), use({found.file, &found.finding}));
    }
    int operator()(const NoFile& none) const {
        err << "tlvfile: " << none.line << "\n";
        return exit_status::worst(exit_status::fault, use({none.file, nullptr, nullptr, none.fault_code}));
    }
    int operator()(const FoundFile& found) const {
        StoredRecord stored;
        const int fault_code = fault_of([&] { stored = read_stored_values(found.file); });
        if (fault_code == 0) return use({found.file, nullptr, &stored});
        err << "tlvfile: " << fault_line(found.file, fault_code) << "\n";
        return exit_status::worst(exit_status::fault, use({found.file, nullptr, nullptr, fault_code}));
    }
};

}  // namespace

int read_each_target(const TargetSelection& selection, std::istream& in, std::ostream& err,
                     const std::function<int(const TargetRead&)>& use) {
    int status = exit_status::done;
    TargetWalk walk(selection, in, err);
    while (const std::optional<Target> target = walk.next()) {
        status = exit_status::worst(status, std::visit(ReadTarget{use, err}, *target));
    }
    return exit_status::worst(status, walk.status());
}

}  // namespace tlv
