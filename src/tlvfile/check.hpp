// `tlvfile check`: whether files keep every rule; reads only, takes no lock.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tlv {

struct CheckRequest {
    std::vector<std::string> files;  // in the order given; none for config.tlv here
    bool json = false;
};

// Each file: a line per problem, or one saying it is ok; with json an object per file (an
// array of them for several). Status 1 when a value breaks a rule, 2 when a file cannot be
// read.
int run_check(const CheckRequest& request, std::ostream& out, std::ostream& err);

}  // namespace tlv
