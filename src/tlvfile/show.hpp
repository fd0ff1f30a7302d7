// `tlvfile show`: prints what files hold; reads only, takes no lock.
#pragma once

#include <istream>
#include <ostream>

#include "tlvfile/read_report.hpp"

namespace tlv {

struct ShowRequest {
    ReadOptions read;
};

// One block per file, headed by its name when there are several (or a tree); with json one
// object, or an array of them for several files; with json_lines one object a line, an
// unreadable file as its fault. Each file is printed as it is read. A file that cannot be
// read, or an argument that gave none, is said so on err.
int run_show(const ShowRequest& request, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace tlv
