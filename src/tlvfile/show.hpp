// `tlvfile show`: prints what files hold; reads only, takes no lock.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tlv {

struct ShowRequest {
    std::vector<std::string> files;  // files and folders in the order given; none for config.tlv here
    bool recursive = false;          // each folder for the files of its whole tree
    bool json = false;
    bool show_password = false;
};

// One block per file, headed by its name when there are several (or a tree); with json one
// object, or an array of them for several files. A file that cannot be read, or an argument
// that gave none, is said so on err.
int run_show(const ShowRequest& request, std::ostream& out, std::ostream& err);

}  // namespace tlv
