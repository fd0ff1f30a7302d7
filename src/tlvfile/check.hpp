// `tlvfile check`: whether files keep every rule; reads only, takes no lock.
#pragma once

#include <istream>
#include <ostream>

#include "tlvfile/read_report.hpp"

namespace tlv {

struct CheckRequest {
    ReadOptions read;  // no password is shown
};

// Each file as it is read: a line per problem, or one saying it is ok; with json an object
// per file (an array of them for several, or for a tree), with json_lines one a line. What a
// folder holds of note besides is a finding of its own. Status 1 when a value breaks a rule
// or a folder holds another spelling of the name, 2 when a file cannot be read or an argument
// gave no file.
int run_check(const CheckRequest& request, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace tlv
