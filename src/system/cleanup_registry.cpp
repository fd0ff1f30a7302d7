// The armed cleanups: one lock-free slot each, read by the handlers.
#include "system/cleanup_registry.hpp"

#include <atomic>

namespace tlv::cleanups {

namespace {

// A handler cannot reach an object, so the slots are file-wide.
std::atomic<CleanupFunction> slots[cleanup_count];
static_assert(std::atomic<CleanupFunction>::is_always_lock_free, "the handlers read them");

}  // namespace

void register_cleanup(Cleanup slot, CleanupFunction cleanup) noexcept { slots[static_cast<int>(slot)] = cleanup; }

void unregister_cleanup(Cleanup slot) noexcept { slots[static_cast<int>(slot)] = nullptr; }

void run_cleanups() noexcept {
    for (auto& slot : slots) {
        if (const CleanupFunction cleanup = slot.exchange(nullptr)) cleanup();
    }
}

}  // namespace tlv::cleanups
