// `tlvfile show`: prints what files hold; reads only, takes no lock.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tlv {

struct ShowRequest {
    std::vector<std::string> files;  // in the order given; none for config.tlv here
    bool json = false;
    bool show_password = false;
};

// One block per file, headed by its name when there are several; with json one object, or
// an array of them for several files. A file that cannot be read is said so on err.
int run_show(const ShowRequest& request, std::ostream& out, std::ostream& err);

}  // namespace tlv
