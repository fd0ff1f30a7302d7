// How many workers read the sites of a walk, and how many results the window between them
// and the printing holds: what was asked for (the processors by default), cut to what the
// limits leave.
#pragma once

#include <cstddef>
#include <cstdint>

#include "system/thread_room.hpp"

namespace tlv {

struct PoolSize {
    unsigned workers = 1;     // 1: the walk reads each file itself, no thread started
    std::size_t window = 1;   // the results read ahead of the one printed next, at most
    std::size_t folders = 0;  // the folders of a tree opened and listed ahead of the walk, at most
};

// `asked`: the workers asked for, 0 for one a processor. A worker holds one file open, each
// result of the window its file's folder (and as many told, until a worker lets them go), and
// each folder listed ahead its own, so together
// they take at most a quarter of the open files beyond those the walk keeps for itself: the
// walk still reaches the depth it reaches alone. The threads take at most half of the processes and a quarter of the memory
// left; too little room for two workers is one.
// No more workers than `files`, the files there are to read at most.
PoolSize pool_size(unsigned asked, const ThreadRoom& room, std::size_t files = SIZE_MAX);

}  // namespace tlv
