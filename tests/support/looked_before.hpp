// File services that looked at their folder before another program acted: the listing is
// read, then `meanwhile` runs, so that an opening through them finds a name missing that
// meanwhile was made, and meets it at its creation — the race of two runs, made certain.
#pragma once

#include <filesystem>
#include <functional>

#include "system/record_file.hpp"

namespace tlv::testing {

inline FileServices looked_before(const std::filesystem::path& folder, const std::function<void()>& meanwhile) {
    FileServices files{folder};
    files.read_listing();
    meanwhile();
    return files;
}

}  // namespace tlv::testing
