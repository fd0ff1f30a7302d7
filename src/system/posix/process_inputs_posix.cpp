// The process's arguments and environment on POSIX: the bytes as given, UTF-8 in the locales
// the programs are used in.
#include <cerrno>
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

long long read_standard_input(char* data, std::size_t size) {
    while (true) {
        const ssize_t got = ::read(STDIN_FILENO, data, size);
        if (got >= 0 || errno != EINTR) return got;
    }
}

}  // namespace tlv
