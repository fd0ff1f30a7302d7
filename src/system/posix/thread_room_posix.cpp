// The room for threads on POSIX: the processors of the affinity mask, and the soft limits.
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "system/thread_room.hpp"

namespace tlv {

namespace {

std::uint64_t soft_limit(int resource) {
    struct rlimit limit {};
    if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return ThreadRoom::unlimited;
    return static_cast<std::uint64_t>(limit.rlim_cur);
}

unsigned processors() {
#ifdef CPU_COUNT
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) {
        return static_cast<unsigned>(CPU_COUNT(&allowed));
    }
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

ThreadRoom thread_room() {
    ThreadRoom room;
    room.processors = processors();
    room.open_files = soft_limit(RLIMIT_NOFILE);
    room.processes = soft_limit(RLIMIT_NPROC);
    room.memory = std::min(soft_limit(RLIMIT_AS), soft_limit(RLIMIT_DATA));
    // A thread's stack is as large as the limit of the main one, or the default when none is set.
    const std::uint64_t stack = soft_limit(RLIMIT_STACK);
    if (stack != ThreadRoom::unlimited) room.thread_stack = std::max<std::uint64_t>(stack, 1);
    return room;
}

}  // namespace tlv
