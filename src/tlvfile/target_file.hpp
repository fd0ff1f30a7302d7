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

// For an empty argument, config.tlv in the current directory; for a folder, the
// configuration file in it. The name is empty when the argument names no file (it ends in a
// slash, say, and no folder holds that name).
TargetFile target_file(const std::string& argument);
// The argument as the name of a file, whatever holds that name.
TargetFile named_file(const std::string& argument);

// Arguments are UTF-8 on every system; a path made from a plain string would be read in the
// ANSI code page on Windows.
std::filesystem::path utf8_path(const std::string& text);
std::string utf8_text(const std::filesystem::path& path);
// A path made here, for messages: in the system's own separators.
std::string shown_path(std::filesystem::path path);

}  // namespace tlv
