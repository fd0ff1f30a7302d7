// `tlvfile get [NAME...]`: the values of parameters; reads only, takes no lock.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "tlvfile/target_selection.hpp"

namespace tlv {

struct GetRequest {
    TargetSelection targets;
    std::vector<std::string> names;  // numbers or short names, in the order wanted; none for all sixteen
    bool json = false;
    bool json_lines = false;
    bool null_names = false;  // text: each name raw, followed by a NUL instead of ": "
    bool show_password = false;
};

// For each file as it is read: the values named, one a line as the screen writes values of
// their kind (with no names, every value as name=value), each line headed by the file's name
// when there are several; or one JSON object of the stored numbers (the password only when
// it is to be shown), an array of them with "file" for several; or JSON Lines, "file" and
// the stored numbers, the password as ****** unless it is to be shown.
int run_get(const GetRequest& request, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace tlv
