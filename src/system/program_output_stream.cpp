// The output check for a program that prints through a C++ stream too: kept apart, so that a
// program printing only through C's links no C++ stream.
#include <cerrno>
#include <ostream>

#include "system/program_output.hpp"

namespace tlv {

bool output_written(std::string_view program, std::ostream& stream) {
    errno = 0;
    stream.flush();
    return output_reached(program, stream.good());
}

}  // namespace tlv
