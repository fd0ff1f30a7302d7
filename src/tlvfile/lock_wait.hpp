// The wait of set and new for a file that another program holds locked: one deadline for the
// whole run, as flock -w bounds its wait.
#pragma once

#include <chrono>

#include "base/fault.hpp"

namespace tlv {

class LockWait {
public:
    // No wait (0 seconds): a locked file is fault 70 at once.
    explicit LockWait(double seconds);

    // What `open` opens, tried again while the file is held by another program and the
    // deadline has not passed; then its fault 70.
    template <class Open>
    auto opened(Open&& open) const -> decltype(open()) {
        for (int tries = 0;; ++tries) {
            try {
                return open();
            } catch (const HeldByAnother&) {
                if (!pause(tries)) throw;
            }
        }
    }

private:
    // Sleeps until the next try; false when the deadline has passed.
    bool pause(int tries) const;

    std::chrono::steady_clock::time_point deadline_;
};

}  // namespace tlv
