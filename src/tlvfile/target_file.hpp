// Which configuration files a command works on: its file arguments, or config.tlv here.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "console/record_file.hpp"

namespace tlv {

struct TargetFile {
    FileServices files;  // over the file's directory
    std::string name;    // matched there without regard to case
    std::string shown;   // how messages name it: as given (control characters escaped), or config.tlv
    std::string given;   // the argument as given, or config.tlv: the "file" of the JSON forms
};

// The one target of one file argument. For an empty argument, config.tlv in the current
// directory. The name is empty when the argument names no file (it ends in a slash, say).
TargetFile target_file(const std::string& argument);

// The targets of the file arguments in the order given, a wildcard argument standing for the
// files it matches where the shell does not expand it (Windows); config.tlv here for none.
std::vector<TargetFile> targets_of(const std::vector<std::string>& arguments);

}  // namespace tlv
