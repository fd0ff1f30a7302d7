// What the file arguments stand for: a file, the configuration file of a folder, or those of
// a folder and every folder below it, each handed on as the walk reaches it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tlvfile/target_file.hpp"

namespace tlv {

struct TargetArgument {
    std::string text;   // as given; "" for config.tlv here (with tree: the tree here)
    bool tree = false;  // a folder for the configuration files of it and of every folder below
};

using TargetVisit = std::function<void(const Target&)>;

// The targets of arguments, in the order of the arguments, each handed to `visit` as soon as
// it is reached, so that nothing grows with the number of files. A file is the argument
// itself, named as given; a folder, the configuration file the editor would find in it,
// named by its folder and its stored name, then what else its folder holds of note (the other
// spellings of the name, the leftovers of an interrupted new); a tree, the same for the
// folder and every folder below, depth first, each folder's folders in the order of their
// names' bytes, no symbolic link to a folder followed, a folder that cannot be opened or read
// skipped with its fault and the walk going on. The walk holds only the folders on its
// current path, each opened from its parent, so that no depth is too deep and no number of
// folders too many; a few folders named last are kept with their listings, so that the files
// of one folder named one by one cost one reading of it.
class TargetWalk {
public:
    explicit TargetWalk(TargetVisit visit);
    TargetWalk(const TargetWalk&) = delete;
    TargetWalk& operator=(const TargetWalk&) = delete;
    ~TargetWalk();

    void add(const TargetArgument& argument);

private:
    class Walker;
    std::unique_ptr<Walker> walker_;
};

// Every target of the arguments, gathered: for one argument, and for a look at them whole.
std::vector<Target> resolve_targets(const std::vector<TargetArgument>& arguments);

}  // namespace tlv
