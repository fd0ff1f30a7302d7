// The check that what a run printed reached standard output, through C's streams alone.
#include "system/program_output.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tlv {

bool output_reached(std::string_view program, bool printed_whole) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout) && printed_whole) return true;
    const int error = errno;
    std::fprintf(stderr, "%.*s: standard output: %s\n", static_cast<int>(program.size()), program.data(),
                 error != 0 ? std::strerror(error) : "cannot be written");
    return false;
}

bool output_written(std::string_view program) {
    errno = 0;
    return output_reached(program, true);
}

}  // namespace tlv
