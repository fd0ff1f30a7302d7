// `tlvfile check`: whether files keep every rule; reads only, takes no lock.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tlv {

struct CheckRequest {
    std::vector<std::string> files;  // files and folders in the order given; none for config.tlv here
    bool recursive = false;          // each folder for the files of its whole tree
    bool json = false;
};

// Each file: a line per problem, or one saying it is ok; with json an object per file (an
// array of them for several, or for a tree). Status 1 when a value breaks a rule, 2 when a
// file cannot be read or an argument gave no file.
int run_check(const CheckRequest& request, std::ostream& out, std::ostream& err);

}  // namespace tlv
