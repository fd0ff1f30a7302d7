// `tlvfile show`: prints what files hold; reads only, takes no lock.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tlvfile/targets.hpp"

namespace tlv {

struct ShowRequest {
    std::vector<TargetArgument> targets;  // at least one; "" for config.tlv here
    bool json = false;
    bool show_password = false;
};

// One file as before; several each headed by its name (in JSON, an array of objects, each
// with its "file"). Status 1 when a file cannot be read, 2 when an argument gave no file.
int run_show(const ShowRequest& request, const std::vector<Target>& targets, std::ostream& out,
             std::ostream& err);

}  // namespace tlv
