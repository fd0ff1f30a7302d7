// The targets one folder gives a walk: its configuration file as the editor finds it, then
// what else it holds of note (the other spellings of the name, the leftovers of an
// interrupted new), or the fault of a folder that could not be read.
#pragma once

#include <filesystem>
#include <vector>

#include "system/record_file.hpp"
#include "tlvfile/target.hpp"

namespace tlv {

struct ReachedFolder {
    const std::filesystem::path& path;  // as messages name it: as given, or made from it; "" here
    const FileServices& files;          // the folder held, its listing read where it could be
    int fault = 0;                      // why it could not be read, when it has no listing
    const Route& route;                 // how it was reached
};

// Appends the folder's targets; true when it has something under the configuration name. A
// folder named on the command line (not in a tree) is the place of its file even without one:
// a file not found there, where new makes it.
bool add_folder_targets(const ReachedFolder& folder, bool in_tree, std::vector<Target>& targets);

}  // namespace tlv
