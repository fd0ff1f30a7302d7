// Which configuration file a command works on: the -f argument, or config.tlv here.
#pragma once

#include <filesystem>
#include <string>

#include "console/record_file.hpp"

namespace tlv {

struct TargetFile {
    FileServices files;  // over the file's directory
    std::string name;    // matched there without regard to case
    std::string shown;   // how messages name it: as given, or config.tlv
};

// For an empty argument, config.tlv in the current directory. The name is empty when the
// argument names no file (it ends in a slash, say).
TargetFile target_file(const std::string& argument);

}  // namespace tlv
