// `tlvfile show`: prints what one file holds; reads only, takes no lock.
#pragma once

#include <ostream>
#include <string>

namespace tlv {

struct ShowRequest {
    std::string file;  // "" for config.tlv here
    bool json = false;
    bool show_password = false;
};

int run_show(const ShowRequest& request, std::ostream& out, std::ostream& err);

}  // namespace tlv
