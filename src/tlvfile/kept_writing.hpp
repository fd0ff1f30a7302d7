// Writing one kept file of set: its folder reached again the way its reading reached it, the
// file opened under the lock, told to be the one read, planned from what it holds then and
// written.
#pragma once

#include <variant>

#include "base/keyed_hash.hpp"
#include "tlvfile/folder_route.hpp"
#include "tlvfile/given_values.hpp"
#include "tlvfile/kept_file.hpp"
#include "tlvfile/lock_wait.hpp"
#include "tlvfile/write_report.hpp"

namespace tlv {

// A kept file's folder reached again, and the hash of the folders' identities on the way.
struct ReachedFolder {
    FileServices folder;
    KeyedHash identities;
};

// Holds what the writing of a run shares: the given values, the wait for locked files, the
// run's key and the folders of the route last gone along.
class KeptWriting {
public:
    KeptWriting(const GivenValues& given, bool force, double wait_seconds, const HashKey& key);

    // The file's folder, each folder opened from the one above; a link where the route went
    // through a folder, or anything that stops the way, is the file's fault.
    std::variant<ReachedFolder, Faulted> reach(const KeptFile& kept);

    // The rest may run on several threads at once, each on its own file.
    // The file written: a value now refused, or nothing left to change, writes nothing; a
    // file or folder that is not the one read is fault 75, and nothing is written.
    WriteOutcome::State write(const ReachedFolder& reached, const KeptFile& kept) const;
    // What the file's plan says when it is not written (a dry run, a value refused anywhere, or
    // nothing to change), from what it holds now, read without a lock; a file changed meanwhile
    // so that it is to be written again is written when `may_write`.
    WriteOutcome::State unwritten(const ReachedFolder& reached, const KeptFile& kept, bool may_write) const;

private:
    const GivenValues& given_;
    bool force_;
    LockWait wait_;
    HashKey key_;
    RouteReach reach_;
};

}  // namespace tlv
