// For a command-line program that writes record files: a write past the file-size limit is
// a fault it reports, not a death, and a run ended by a signal or a crash leaves no new file
// that it created and did not write.
#pragma once

namespace tlv {

// Once, at the start. Signals ignored at the start stay ignored.
void guard_command_line_process();

}  // namespace tlv
