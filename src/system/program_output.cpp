// The check that what a run printed reached standard output.
#include "system/program_output.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace tlv {

bool output_written(std::string_view program) {
    errno = 0;
    std::cout.flush();
    if (std::fflush(stdout) == 0 && !std::ferror(stdout) && std::cout.good()) return true;
    const int error = errno;
    std::fprintf(stderr, "%.*s: standard output: %s\n", static_cast<int>(program.size()), program.data(),
                 error != 0 ? std::strerror(error) : "cannot be written");
    return false;
}

}  // namespace tlv
