// `tlvfile check`: whether files keep every rule; reads only, takes no lock.
#pragma once

#include <istream>
#include <ostream>

#include "tlvfile/target_selection.hpp"

namespace tlv {

struct CheckRequest {
    TargetSelection targets;
    bool json = false;
    bool json_lines = false;
    bool null_names = false;  // text: each name raw, followed by a NUL instead of ": "
};

// Each file as it is read: a line per problem, or one saying it is ok; with json an object
// per file (an array of them for several, or for a tree), with json_lines one a line. What a
// folder holds of note besides is a finding of its own. Status 1 when a value breaks a rule
// or a folder holds another spelling of the name, 2 when a file cannot be read or an argument
// gave no file.
int run_check(const CheckRequest& request, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace tlv
