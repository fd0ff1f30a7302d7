// `tlvfile check`: whether files keep every rule; reads only, takes no lock.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tlv {

// Each file ("" for config.tlv here): a line per problem, or one saying it is ok. Status 1
// when any value breaks a rule or any file cannot be read.
int run_check(const std::vector<std::string>& files, std::ostream& out, std::ostream& err);

}  // namespace tlv
