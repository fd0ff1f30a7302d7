// What the walk hands on for each target: a file found, a target that gave no file, or a
// finding, each naming what it stands for.
#pragma once

#include <string>
#include <variant>

#include "tlvfile/target_file.hpp"

namespace tlv {

// A file to work on.
struct FoundFile {
    TargetFile file;
};

// An argument that gave no file: a folder without a configuration file, a folder that could
// not be read, a tree without any file. `file` still names what it stood for (where new would
// make the file, say).
struct NoFile {
    TargetFile file;
    int fault_code = 0;
    std::string line;  // what messages say of it, the name first
};

// Something a folder holds that is not a file to read but is told all the same.
struct Finding {
    enum class Kind {
        left_unread,  // another spelling of the configuration name than the one read
        leftover,     // a private name of a new file whose run was ended before it named it
    };
    Kind kind = Kind::leftover;
    std::string read;            // left_unread: the file that was read, as given
    long long age_seconds = -1;  // leftover: since it was last written; -1 unknown
};

struct FoundFinding {
    TargetFile file;  // what the finding is of
    Finding finding;
};

using Target = std::variant<FoundFile, NoFile, FoundFinding>;

// The file a target names, whatever it is.
const TargetFile& file_of(const Target& target);

// The status a finding gives a run: another spelling left unread is a rule broken (1), a
// leftover is only told (0).
int finding_status(const Finding& finding);
// What the finding says, after its name.
std::string finding_text(const Finding& finding);

}  // namespace tlv
