// The files a command works on, as its command line gives them.
#pragma once

#include <string>
#include <vector>

namespace tlv {

struct TargetSelection {
    std::vector<std::string> files;  // files and folders in the order given; none for config.tlv here
    bool recursive = false;          // each folder for the files of its whole tree
    std::string files0_from;         // a file of names, each ended by a NUL ("-" standard input); "" none
};

}  // namespace tlv
