// The cleanups that whoever made a mess arms against an abnormal end of the run (the
// created-file guard its removal, the terminal or console its restore), for both programs and
// both systems. The platform's signal handlers, control handler and crash filter run them: in a
// fixed order, each at most once, with nothing allocated and no lock taken, so that they are
// async-signal-safe.
#pragma once

namespace tlv::cleanups {

// In the order they run: the files first (what the next run would read: the empty file this
// run created, the private name a new file is made under), then the display the user sees
// (the terminal, or the console).
enum class Cleanup { created_file, private_file, display };
inline constexpr int cleanup_count = 3;
using CleanupFunction = void (*)() noexcept;

// Arms a cleanup, or replaces the one in its place.
void register_cleanup(Cleanup slot, CleanupFunction cleanup) noexcept;
void unregister_cleanup(Cleanup slot) noexcept;
// Runs every armed cleanup once, in order, disarming each first.
void run_cleanups() noexcept;

}  // namespace tlv::cleanups
