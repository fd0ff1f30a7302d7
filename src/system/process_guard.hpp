// For a command-line program that writes record files: a write past the file-size limit is
// a fault it reports, not a death, and a run ended by a signal or a crash leaves no new file
// that it created and did not write.
#pragma once

namespace tlv {

// Once, at the start. Signals ignored at the start stay ignored. A standard descriptor the
// caller closed is held by the null device the wrong way round, so that no file the run opens
// takes its number (and receives its output) and a write to it still fails. The limit of open
// descriptors is raised as far as the system allows, for runs over many folders.
void guard_command_line_process();

// Once, at the start of the full-screen program, before it prints anything: a write past the
// file-size limit (its usage into a file, its closing line on standard error) fails and is
// reported, never a death by signal. Where the system has no such signal, nothing.
void report_writes_past_the_size_limit();

// For a run that cannot go on (std::terminate): removes a new file this run created and did
// not write, as an ending signal does, then ends the process at once with `status`.
[[noreturn]] void end_run_at_once(int status) noexcept;

}  // namespace tlv
