// Which configuration files a command works on: its file and folder arguments, or config.tlv
// here.
#pragma once

#include <filesystem>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "system/record_file.hpp"

namespace tlv {

struct TargetFile {
    FileServices files;  // over the file's directory
    std::string name;    // matched there without regard to case
    std::string shown;   // how messages name it: as given (control characters escaped), or config.tlv
    std::string given;   // the argument as given, or config.tlv: the "file" of the JSON forms
};

// Something a folder holds that is not a file to read but is told all the same.
struct Finding {
    enum class Kind {
        none,
        left_unread,  // another spelling of the configuration name than the one read
        leftover,     // a private name of a new file whose run was ended before it named it
    };
    Kind kind = Kind::none;
    std::string read;            // left_unread: the file that was read, as given
    long long age_seconds = -1;  // leftover: since it was last written; -1 unknown
};

// A file to work on, or (fault_code not 0) an argument that gave none: a folder without a
// configuration file, a folder that could not be read, a tree without any file. Such a one
// is trouble, said by its line; `file` still names what it stood for. Or (finding.kind not
// none) a finding, named by `file`, which is not to be read.
struct Target {
    TargetFile file;
    int fault_code = 0;
    std::string trouble;  // the line that says why, when fault_code is not 0
    Finding finding;
};

// The status a finding gives a run: another spelling left unread is a rule broken (1), a
// leftover is only told (0).
int finding_status(const Finding& finding);
// What the finding says, after its name.
std::string finding_text(const Finding& finding);

// The files a reading command works on, as its command line gives them.
struct TargetSelection {
    std::vector<std::string> files;  // files and folders in the order given; none for config.tlv here
    bool recursive = false;          // each folder for the files of its whole tree
    std::string files0_from;         // a file of names, each ended by a NUL ("-" standard input); "" none
};

// Hands each target of the selection to `visit` as it is reached: the file arguments in the
// order given, a wildcard argument standing for the files it matches where the shell does not
// expand it (Windows), each name of files0_from as it is read; with `recursive`, each folder
// for the files of its whole tree. None given: config.tlv here, or with `recursive` the tree
// here. The status of what could not be taken as a target (the list of names unreadable, an
// empty name in it), said on err; 0 when there was none.
// Whether the selection gives the forms of several files, whatever it holds: more than one
// file (a wildcard counted by its matches), a tree, or a list of names.
bool several_targets(const TargetSelection& selection);

int for_each_target(const TargetSelection& selection, std::istream& in, std::ostream& err,
                    const std::function<void(const Target&)>& visit);

// The one target of one argument, for the commands that write or read one file: for an
// empty argument config.tlv here, for a folder the configuration file in it (to be made
// there by new when it has none). The name is empty when the argument names no file (it
// ends in a slash, say, and no folder holds that name).
TargetFile target_file(const std::string& argument);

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
