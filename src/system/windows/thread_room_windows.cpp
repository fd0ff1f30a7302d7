// The room for threads on Windows: the processors; the system sets no limit of handles,
// processes or memory a process could ask for here.
#include <algorithm>
#include <thread>

#include "system/thread_room.hpp"

namespace tlv {

ThreadRoom thread_room() {
    ThreadRoom room;
    room.processors = std::max(1u, std::thread::hardware_concurrency());
    return room;
}

}  // namespace tlv
