// `tlvfile set` and `tlvfile new`: write the record as a save from the screen writes it, under
// the same lock and file rules.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tlv {

struct WriteRequest {
    std::string file;  // "" for config.tlv here
    std::vector<std::string> assignments;  // NAME=VALUE
    bool force = false;  // new: replace the values of an existing file
};

// The parameters given into an existing file; the others keep their stored bytes.
int run_set(const WriteRequest& request, std::ostream& err);

// A new file (or, with force, an existing one) with the parameters given and the defaults,
// the password's default being `default_password`.
int run_new(const WriteRequest& request, const std::string& default_password, std::ostream& err);

}  // namespace tlv
