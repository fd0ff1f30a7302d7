// `tlvfile get NAME...`: the values of named parameters; reads only, takes no lock.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tlv {

struct GetRequest {
    std::string file;                // "" for config.tlv here
    std::vector<std::string> names;  // numbers or short names, in the order wanted
    bool json = false;
    bool show_password = false;
};

// One value a line as the screen writes values of its kind, or one JSON object of the
// stored numbers (the password only when it is to be shown).
int run_get(const GetRequest& request, std::ostream& out, std::ostream& err);

}  // namespace tlv
