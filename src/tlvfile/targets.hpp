// The walk of what the file arguments stand for: a file, the configuration file of a folder,
// or those of a folder and every folder below it, each target given when it is asked for.
#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tlvfile/target.hpp"
#include "tlvfile/target_selection.hpp"

namespace tlv {

class FolderHands;

// The targets of a selection, one at each call of next(): the file arguments in the order
// given, a wildcard argument standing for the files it matches where the shell does not
// expand it (Windows), each name of files0_from as it is read; none given, config.tlv here
// (with recursive, the tree here). A file is the argument itself, named as given; a folder,
// the configuration file the editor would find in it, named by its folder and its stored
// name, then what else its folder holds of note (the other spellings of the name, the
// leftovers of an interrupted new); with recursive, the same for the folder and every folder
// below, depth first, each folder's folders in the order of their names' bytes, no symbolic
// link to a folder followed, a folder that cannot be opened or read given with its fault and
// the walk going on. The walk holds only the folders on its current path, each opened from
// its parent, so that no depth is too deep and no number of folders too many; a few folders
// named last are kept with their listings, so that the files of one folder named one by one
// cost one reading of it.
class TargetWalk {
public:
    // What could not be taken as a target (the list of names unreadable, an empty name in
    // it) is said on err as the walk meets it.
    TargetWalk(const TargetSelection& selection, std::istream& in, std::ostream& err,
               RouteIdentities identities = RouteIdentities::left_out);
    // The targets of plain arguments, each a file or a folder (a tree with recursive).
    explicit TargetWalk(std::vector<std::string> arguments, bool recursive = false);
    TargetWalk(const TargetWalk&) = delete;
    TargetWalk& operator=(const TargetWalk&) = delete;
    ~TargetWalk();

    // The next target; none once the selection is walked.
    std::optional<Target> next();
    // The same, left in the walk until the next call (which lets go of it), to be moved from
    // or not; null once the selection is walked.
    Target* next_here();
    // The status of what could not be taken as a target so far: 0 when there was none.
    int status() const;
    // From now on at most `ahead` folders of a tree beyond the walk's path are opened and
    // listed ahead of it by `hands`, the targets still given in the same order; none (hands
    // null, or no folder ahead), each folder is opened when the walk reaches it.
    void hand_folders(FolderHands* hands, std::size_t ahead);

private:
    class Walker;
    std::unique_ptr<Walker> walker_;
};

// Whether the selection gives the forms of several files, whatever it holds: more than one
// file (a wildcard counted by its matches), a tree, or a list of names.
bool several_targets(const TargetSelection& selection);
// How many files the selection gives at most: its files counted, or no bound (a tree, a list).
std::size_t most_targets(const TargetSelection& selection);

// The one target of one argument, for the command that makes a file: for an empty argument
// config.tlv here, for a folder the configuration file in it (to be made there when it has
// none). The name is empty when the argument names no file (it ends in a slash, say, and no
// folder holds that name).
TargetFile target_file(const std::string& argument);

}  // namespace tlv
