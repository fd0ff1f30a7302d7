// The reading of a walk's files by a pool of workers, the results told in the walk's order:
// the walk is taken on the calling thread, the folders of a tree ahead of it opened, listed
// and their files read by the workers, each other file found read by a worker (or by the
// telling, when it is the oldest and no worker has taken it), and a window of a fixed number
// of results lies between them and the telling, the walk waiting while it is full.
#pragma once

#include <functional>
#include <istream>
#include <ostream>
#include <sstream>

#include "tlvfile/file_read.hpp"
#include "tlvfile/pool_size.hpp"
#include "tlvfile/target.hpp"
#include "tlvfile/targets.hpp"

namespace tlv {

// Each target of the walk told in turn, with the read of its file when it is one; the worst
// status the telling gave. What the walk says (into walk_said) while reaching a target is put
// on err just before that target is told, as a walk read by one thread says it. With
// `names_waiting` (the names come from standard input), every result is told before the walk
// is asked for a name not yet there, so that whoever writes the names may wait for them.
int read_pooled(TargetWalk& walk, std::ostringstream& walk_said, PoolSize size, std::istream& in, bool names_waiting,
                std::ostream& err, const std::function<int(const Target&, const FileRead*)>& tell);
// The same, each file read by `read_file` on whichever thread reads it, so that a reader may
// also make the file's telling there and leave the telling thread only its writing.
int read_pooled(TargetWalk& walk, std::ostringstream& walk_said, PoolSize size, std::istream& in, bool names_waiting,
                std::ostream& err, const FileReading& read_file,
                const std::function<int(const Target&, const FileRead*)>& tell);

}  // namespace tlv
