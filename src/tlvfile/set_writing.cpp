// Writing the files of set that their reading planned to write.
#include "tlvfile/set_writing.hpp"

#include <variant>

#include "system/thread_room.hpp"
#include "tlvfile/exit_status.hpp"
#include "tlvfile/kept_writing.hpp"
#include "tlvfile/writing_pool.hpp"
#include "tlvfile/write_status.hpp"

namespace tlv {

namespace {

// The writers of the files kept: none beside the caller for a single file or with -j 1, and
// never more than the files, as a writer started for no file costs its start for nothing.
// The writing lists no folders ahead and keeps none told, so its window takes their room of
// open files (each file in the window holds its folder): a longer window, waited on and
// refilled less often.
PoolSize writers(unsigned asked, std::size_t files) {
    if (asked == 1 || files < 2) return {};
    PoolSize size = pool_size(asked, thread_room(), files);
    if (size.workers < 2) return {};
    size.window = 2 * size.window + size.folders;
    size.folders = 0;
    return size;
}

}  // namespace

int write_set(const SetReading& reading, const GivenValues& given, const WriteOptions& options, unsigned workers,
              WriteReport& report) {
    KeptFiles::Reader files(reading.kept);
    if (!given.refusals.empty()) {
        report.refused_everywhere(given.refusals);
        while (const std::optional<KeptFile> file = files.next()) report.file({names_of(*file), Refused{given.refusals, true}});
        return exit_status::refusal;
    }
    const bool writing = !reading.refused && !options.output.dry_run;
    KeptWriting writer(given, options.force, options.wait_seconds, reading.key);
    WritingPool pool(writers(workers, reading.kept.size()));
    int worst = exit_status::done;
    bool any_written = false;
    const auto tell_oldest = [&] {
        const WriteOutcome outcome = pool.take();
        any_written = any_written || outcome_written(outcome, options.output.dry_run);
        worst = exit_status::worst(worst, outcome_status(outcome));
        report.file(outcome);
    };
    while (const std::optional<KeptFile> file = files.next()) {
        if (pool.full()) tell_oldest();
        if (file->fault) {
            pool.add(names_of(*file), *file->fault);
            continue;
        }
        std::variant<ReachedFolder, Faulted> reached = writer.reach(*file);
        if (const Faulted* fault = std::get_if<Faulted>(&reached)) {
            pool.add(names_of(*file), *fault);
            continue;
        }
        pool.add(names_of(*file), [&writer, writing, kept = *file, folder = std::get<ReachedFolder>(std::move(reached))] {
            return writing && kept.to_write ? writer.write(folder, kept) : writer.unwritten(folder, kept, writing);
        });
    }
    while (!pool.empty()) tell_oldest();
    return run_status(worst, any_written && !reading.refused, options.output);
}

}  // namespace tlv
