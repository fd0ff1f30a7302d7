// Reading each target as the walk gives it, once for every reading command: by the walk's
// own thread, or by a pool of workers that also make each file's telling, told in the same
// order.
#include "tlvfile/target_reading.hpp"

#include <sstream>

#include "system/thread_room.hpp"
#include "tlvfile/exit_status.hpp"
#include "tlvfile/pool_size.hpp"
#include "tlvfile/pooled_reading.hpp"
#include "tlvfile/targets.hpp"

namespace tlv {

namespace {

using Use = std::function<int(const TargetRead&, ToldText&)>;

// What one target gives, said into its telling, a fault on err when it gives no file or its
// file cannot be read; the status it gives the run. `read`: the read of a file found.
struct ShapeTarget {
    const Use& use;
    ToldText& told;
    const FileRead* read;

    int operator()(const FoundFinding& found) const {
        return exit_status::worst(finding_status(found.finding), use({found.file, &found.finding}, told));
    }
    int operator()(const NoFile& none) const {
        say_fault(none.line);
        return exit_status::worst(exit_status::fault, use({none.file, nullptr, nullptr, none.fault}, told));
    }
    int operator()(const FoundFile& found) const {
        if (read->failure) std::rethrow_exception(read->failure);
        if (read->fault == 0) return use({found.file, nullptr, &read->stored}, told);
        say_fault(fault_line(found.file, read->fault));
        return exit_status::worst(exit_status::fault, use({found.file, nullptr, nullptr, read->fault}, told));
    }

    void say_fault(const std::string& line) const {
        std::string& err = told.err();
        err += "tlvfile: ";
        err += line;
        err += '\n';
    }
};

// A file read and its telling made, by whichever thread reads it; what the telling raises is
// raised again where it is written, after what it said before.
FileRead read_shaped(const Use& use, const FoundFile& found) {
    FileRead read = read_found(found);
    if (read.failure) return read;
    try {
        read.status = ShapeTarget{use, read.told, &read}(found);
    } catch (...) {
        read.failure = std::current_exception();
    }
    read.shaped = true;
    return read;
}

// A target's telling written, made here unless its reader made it. `here`: the room for it,
// kept from one target to the next.
int tell_target(const Use& use, ToldWriter& writer, ToldText& here, const Target& target, const FileRead* read) {
    if (read != nullptr && read->shaped) {
        writer.write(read->told);
        if (read->failure) std::rethrow_exception(read->failure);
        return read->status;
    }
    here.clear();
    int status = exit_status::done;
    try {
        if (read == nullptr && std::holds_alternative<FoundFile>(target)) {
            const FileRead file = read_found(std::get<FoundFile>(target));
            status = ShapeTarget{use, here, &file}(std::get<FoundFile>(target));
        } else {
            status = std::visit(ShapeTarget{use, here, read}, target);
        }
    } catch (...) {
        writer.write(here);
        throw;
    }
    writer.write(here);
    return status;
}

}  // namespace

int read_each_target(const TargetSelection& selection, unsigned workers, std::istream& in, ToldWriter& writer,
                     const Use& use) {
    ToldText here;
    const auto tell = [&](const Target& target, const FileRead* read) {
        return tell_target(use, writer, here, target, read);
    };
    // One file, or one worker asked for: no thread.
    const std::size_t files = most_targets(selection);
    const PoolSize size = workers == 1 || files < 2 ? PoolSize{} : pool_size(workers, thread_room(), files);
    if (size.workers > 1) {
        std::ostringstream walk_said;
        TargetWalk walk(selection, in, walk_said);
        const FileReading read_file = [&](const FoundFile& found) { return read_shaped(use, found); };
        const int status = read_pooled(walk, walk_said, size, in, selection.files0_from == "-", writer.err(), read_file, tell);
        return exit_status::worst(status, walk.status());
    }
    int status = exit_status::done;
    TargetWalk walk(selection, in, writer.err());
    while (const std::optional<Target> target = walk.next()) {
        status = exit_status::worst(status, tell(*target, nullptr));
    }
    return exit_status::worst(status, walk.status());
}

}  // namespace tlv
