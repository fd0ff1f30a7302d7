// `tlvfile get [NAME...]`: the values of parameters; reads only, takes no lock.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "tlvfile/read_report.hpp"

namespace tlv {

struct GetRequest {
    ReadOptions read;
    std::vector<std::string> names;  // numbers or short names, in the order wanted; none for all sixteen
};

// For each file as it is read: the values named, one a line as the screen writes values of
// their kind (with no names, every value as name=value), each line headed by the file's name
// when there are several; or one JSON object of the stored numbers (the password only when
// it is to be shown), an array of them with "file" for several; or JSON Lines, "file" and
// the stored numbers, the password as ****** unless it is to be shown.
int run_get(const GetRequest& request, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace tlv
