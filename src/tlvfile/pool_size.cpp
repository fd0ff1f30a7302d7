// The size of the pool that reads a walk's files, by the process's limits.
#include "tlvfile/pool_size.hpp"

#include <algorithm>
#include <cstdint>

namespace tlv {

namespace {

// The open files kept for the walk itself, the standard streams and the runtime.
constexpr std::uint64_t walk_files = 64;
// The results each worker may have read ahead of the printing.
constexpr std::uint64_t window_per_worker = 4;
// The folders of a tree each worker may have opened and listed ahead of the walk: enough that
// the walk seldom comes to a folder a worker is still opening (eight measured faster than six
// even with the fewer workers they leave under 1,024 open files).
constexpr std::uint64_t folders_per_worker = 8;

}  // namespace

PoolSize pool_size(unsigned asked, const ThreadRoom& room, std::size_t files) {
    std::uint64_t workers = asked == 0 ? std::max(1u, room.processors) : asked;
    workers = std::min<std::uint64_t>(workers, files);
    // Each worker: its open file, the folders of its results in the window and of as many told
    // and not yet let go of, those listed ahead.
    const std::uint64_t spare_files = room.open_files > walk_files ? (room.open_files - walk_files) / 4 : 0;
    workers = std::min(workers, spare_files / (1 + 2 * window_per_worker + folders_per_worker));
    workers = std::min(workers, room.processes / 2);
    workers = std::min(workers, room.memory / 4 / std::max<std::uint64_t>(room.thread_stack, 1));
    workers = std::min<std::uint64_t>(workers, 1024);
    if (workers < 2) return {};
    return {static_cast<unsigned>(workers), static_cast<std::size_t>(workers * window_per_worker),
            static_cast<std::size_t>(workers * folders_per_worker)};
}

}  // namespace tlv
