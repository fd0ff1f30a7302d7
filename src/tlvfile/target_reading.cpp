// Reading each target as the walk gives it, once for every reading command: by the walk's
// own thread, or by a pool of workers told in the same order.
#include "tlvfile/target_reading.hpp"

#include <sstream>

#include "system/thread_room.hpp"
#include "tlvfile/exit_status.hpp"
#include "tlvfile/pool_size.hpp"
#include "tlvfile/pooled_reading.hpp"
#include "tlvfile/targets.hpp"

namespace tlv {

namespace {

// What one target gives, said on err when it gives no file or its file cannot be read; the
// status it gives the run. `read`: the read of a file found, done already.
struct ReadTarget {
    const std::function<int(const TargetRead&)>& use;
    std::ostream& err;
    const FileRead* read;

    int operator()(const FoundFinding& found) const {
        return exit_status::worst(finding_status(found.finding), use({found.file, &found.finding}));
    }
    int operator()(const NoFile& none) const {
        err << "tlvfile: " << none.line << "\n";
        return exit_status::worst(exit_status::fault, use({none.file, nullptr, nullptr, none.fault}));
    }
    int operator()(const FoundFile& found) const {
        if (read->failure) std::rethrow_exception(read->failure);
        if (read->fault == 0) return use({found.file, nullptr, &read->stored});
        err << "tlvfile: " << fault_line(found.file, read->fault) << "\n";
        return exit_status::worst(exit_status::fault, use({found.file, nullptr, nullptr, read->fault}));
    }
};

int tell_target(const std::function<int(const TargetRead&)>& use, std::ostream& err, const Target& target,
                const FileRead* read) {
    if (read == nullptr) {
        if (const FoundFile* found = std::get_if<FoundFile>(&target)) {
            const FileRead here = read_found(*found);
            return ReadTarget{use, err, &here}(*found);
        }
    }
    return std::visit(ReadTarget{use, err, read}, target);
}

}  // namespace

int read_each_target(const TargetSelection& selection, unsigned workers, std::istream& in, std::ostream& err,
                     const std::function<int(const TargetRead&)>& use) {
    const auto tell = [&](const Target& target, const FileRead* read) { return tell_target(use, err, target, read); };
    // One file, or one worker asked for: no thread.
    const PoolSize size = workers == 1 || !several_targets(selection) ? PoolSize{} : pool_size(workers, thread_room());
    if (size.workers > 1) {
        std::ostringstream walk_said;
        TargetWalk walk(selection, in, walk_said);
        const int status = read_pooled(walk, walk_said, size, in, selection.files0_from == "-", err, tell);
        return exit_status::worst(status, walk.status());
    }
    int status = exit_status::done;
    TargetWalk walk(selection, in, err);
    while (const std::optional<Target> target = walk.next()) {
        status = exit_status::worst(status, tell(*target, nullptr));
    }
    return exit_status::worst(status, walk.status());
}

}  // namespace tlv
