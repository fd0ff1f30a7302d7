// What the process is given, its command-line arguments and its environment, as UTF-8 text
// whatever the system: Windows hands a program's argv over in its ANSI code page, which
// cannot spell every name or password a user types.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tlv {

// The arguments, the program's name first.
std::vector<std::string> program_arguments(int argc, char** argv);

// The value of an environment variable; nothing when it is not set.
std::optional<std::string> environment_value(const char* name);

// Whether standard input is a terminal (a console on Windows).
bool standard_input_is_terminal();

// One read of standard input: what is there, up to `size` bytes, waiting only while nothing
// is; 0 at its end, -1 when it fails.
long long read_standard_input(char* data, std::size_t size);

// The files a file argument names. Where the shell leaves wildcards to the program (Windows),
// a `*` or `?` in the argument's last part stands for the names it matches in that folder,
// sorted, as Windows programs expand them; an argument without wildcards, or one that matches
// nothing, is itself. On POSIX the shell has expanded them already.
std::vector<std::string> wildcard_matches(const std::string& argument);

}  // namespace tlv
