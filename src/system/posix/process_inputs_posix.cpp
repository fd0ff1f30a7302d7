// The process's arguments and environment on POSIX: the bytes as given, UTF-8 in the locales
// the programs are used in.
#include <cstdlib>
#include <unistd.h>

#include "system/process_inputs.hpp"

namespace tlv {

std::vector<std::string> program_arguments(int argc, char** argv) { return {argv, argv + argc}; }

std::optional<std::string> environment_value(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::vector<std::string> wildcard_matches(const std::string& argument) { return {argument}; }

bool standard_input_is_terminal() { return ::isatty(STDIN_FILENO) == 1; }

}  // namespace tlv
