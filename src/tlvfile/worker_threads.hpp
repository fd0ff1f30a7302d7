// Starting the worker threads of a pool: as many as wanted, or as many as the system allows.
#pragma once

#include <system_error>
#include <thread>
#include <vector>

namespace tlv {

// Up to `wanted` threads, each running `work`; when no more may be started, those started do
// the work (none: the caller does it alone).
template <typename Work>
void start_workers(std::vector<std::jthread>& workers, unsigned wanted, const Work& work) {
    for (unsigned n = 0; n < wanted; ++n) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error&) {
            break;
        }
    }
}

}  // namespace tlv
