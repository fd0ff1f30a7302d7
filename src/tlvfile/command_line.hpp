// The command line of tlvfile, read with CLI11.
#pragma once

#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "tlvfile/check.hpp"
#include "tlvfile/get.hpp"
#include "tlvfile/show.hpp"
#include "tlvfile/write.hpp"

namespace tlv {

using Request = std::variant<ShowRequest, CheckRequest, GetRequest, SetRequest, NewRequest>;

struct ParsedCommandLine {
    Request request;
    // Set when the command line is answered already (help, version, a usage error): the
    // exit status, the text having been written to out or err.
    int finished_status = -1;
};

ParsedCommandLine parse_command_line(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace tlv
