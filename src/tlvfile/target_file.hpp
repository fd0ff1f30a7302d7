// Which configuration files a command works on: its file and folder arguments, or config.tlv
// here.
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

// A file to work on, or (fault_code not 0) an argument that gave none: a folder without a
// configuration file, a folder that could not be read, a tree without any file. Such a one
// is trouble, said by its line; `file` still names what it stood for.
struct Target {
    TargetFile file;
    int fault_code = 0;
    std::string trouble;  // the line that says why, when fault_code is not 0
};

// The one target of one argument, for the commands that write or read one file: for an
// empty argument config.tlv here, for a folder the configuration file in it (to be made
// there by new when it has none). The name is empty when the argument names no file (it
// ends in a slash, say, and no folder holds that name).
TargetFile target_file(const std::string& argument);

// The targets of the file arguments of show and check in the order given, a wildcard
// argument standing for the files it matches where the shell does not expand it (Windows);
// with `recursive`, each folder for the files of its whole tree. None given: config.tlv
// here, or with `recursive` the tree here.
std::vector<Target> targets_of(const std::vector<std::string>& arguments, bool recursive = false);

// Arguments are UTF-8 on every system; a path made from a plain string would be read in the
// ANSI code page on Windows.
std::filesystem::path utf8_path(const std::string& text);
std::string utf8_text(const std::filesystem::path& path);
// A path made here (not given), for messages and JSON: in the system's own separators.
std::string shown_path(std::filesystem::path path);

// The argument as the name of a file, whatever holds that name, without a look at it.
// With `files`, over those file services of the argument's folder (already open), else over
// the folder opened now.
TargetFile named_file(const std::string& argument, const FileServices* files = nullptr);

}  // namespace tlv
