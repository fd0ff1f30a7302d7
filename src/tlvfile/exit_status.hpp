// The exit statuses of tlvfile.
#pragma once

namespace tlv::exit_status {
inline constexpr int done = 0;
inline constexpr int problem = 1;  // with a file or a value
inline constexpr int usage = 2;    // the command line, or a setting, cannot be used
inline constexpr int trouble = 2;  // an argument that gave no file to read
}  // namespace tlv::exit_status
