// `tlvfile check`: whether files keep every rule; reads only, takes no lock.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tlvfile/targets.hpp"

namespace tlv {

// Each file: a line per problem, or one saying it is ok. Status 1 when any value breaks a
// rule or any file cannot be read, 2 when an argument gave no file (the worst counts).
int run_check(const std::vector<Target>& targets, std::ostream& out, std::ostream& err);

}  // namespace tlv
