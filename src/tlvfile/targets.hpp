// What the file arguments stand for: a file, the configuration file of a folder, or those of
// a folder and every folder below it. Each folder is read once however many of its names are
// asked for.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tlvfile/target_file.hpp"

namespace tlv {

struct TargetArgument {
    std::string text;   // as given; "" for config.tlv here (with tree: the tree here)
    bool tree = false;  // a folder for the configuration files of it and of every folder below
};

// Reads the listing of the folder at the path into its file services, the folder they hold.
using ListingReader = std::function<void(FileServices&, const std::filesystem::path&)>;
void read_listing_of(FileServices& files, const std::filesystem::path& folder);

// The targets in the order of the arguments. Each folder is opened once, as the file services
// open it, and everything in it is found relative to it: a folder in a tree from its parent,
// so that no depth is too deep. A file is the argument itself, named as given;
// a folder, the configuration file the editor would find in it, named by its folder and
// its stored name; a tree, those of the folder and of every folder below in the order of
// their paths, name by name, no symbolic link to a folder followed, a folder that cannot be
// read skipped with a line. `read` reads a folder's entries (a test may count them).
std::vector<Target> resolve_targets(const std::vector<TargetArgument>& arguments,
                                    const ListingReader& read = read_listing_of);

}  // namespace tlv
