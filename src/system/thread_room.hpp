// What the process's limits leave for threads of its own: the processors, and the open
// files, processes and memory it may still take.
#pragma once

#include <cstdint>
#include <limits>

namespace tlv {

struct ThreadRoom {
    static constexpr std::uint64_t unlimited = std::numeric_limits<std::uint64_t>::max();
    unsigned processors = 1;                    // the processors this process may run on
    std::uint64_t open_files = unlimited;       // descriptors the process may hold at once
    std::uint64_t processes = unlimited;        // processes and threads its user may run at once
    std::uint64_t memory = unlimited;           // the address space or data it may take, the smaller
    std::uint64_t thread_stack = 8ull << 20;    // what each thread's stack takes of that memory
};

// The room of this process now.
ThreadRoom thread_room();

}  // namespace tlv
