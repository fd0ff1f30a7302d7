// The names a find takes: a stored name the same as the one asked for without regard to case,
// and which of several such names comes first.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tlv {

// Whether a stored name is `name` without regard to case: the 26 letters only, every other
// byte as it is.
bool same_file_name(std::string_view stored, std::string_view name);
// Of the stored names that match `name`, the one a find takes: the exact spelling first, then
// a fixed order, so that "first" means the same every run; "" when there are none.
std::string first_of_matches(const std::vector<std::string>& matches, std::string_view name);

}  // namespace tlv
