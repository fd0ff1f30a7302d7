// Waiting for a lock by trying again, a little longer each time, until the deadline.
#include "tlvfile/lock_wait.hpp"

#include <algorithm>
#include <thread>

namespace tlv {

namespace {

// Past any wait a run could want, and within the clock's range.
constexpr double longest_wait = 1e9;

}  // namespace

LockWait::LockWait(double seconds)
    : deadline_(std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                       std::chrono::duration<double>(std::clamp(seconds, 0.0, longest_wait)))) {}

bool LockWait::pause(int tries) const {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline_) return false;
    // From 10 ms up to a tenth of a second between tries: soon after the lock is given up,
    // without spinning.
    const auto step = std::chrono::milliseconds(std::min(100, 10 << std::min(tries, 4)));
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(step, deadline_ - now));
    return true;
}

}  // namespace tlv
