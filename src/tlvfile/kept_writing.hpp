// Writing one kept file of set: opened again the way its reading reached it, under the lock,
// planned from what it holds then and written.
#pragma once

#include "tlvfile/folder_route.hpp"
#include "tlvfile/given_values.hpp"
#include "tlvfile/kept_file.hpp"
#include "tlvfile/lock_wait.hpp"
#include "tlvfile/write_report.hpp"

namespace tlv {

// Holds what the writing of a run shares: the given values, the wait for locked files and
// the folders of the route last gone along.
class KeptWriting {
public:
    KeptWriting(const GivenValues& given, bool force, double wait_seconds);

    // The file written: a value now refused, or nothing left to change, writes nothing; a
    // file that is no longer the one read is fault 75.
    WriteOutcome::State write(const KeptFile& kept);
    // What the file's plan says when it is not written (a dry run, a value refused anywhere).
    WriteOutcome::State unwritten(const KeptFile& kept) const;

private:
    const GivenValues& given_;
    bool force_;
    LockWait wait_;
    RouteReach reach_;
};

}  // namespace tlv
