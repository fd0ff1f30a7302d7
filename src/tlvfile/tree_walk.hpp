// The walk of a tree: a folder and every folder below it, depth first, a folder at a time,
// only the folders from the root to where the walk is held.
#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tlvfile/folder_places.hpp"
#include "tlvfile/target.hpp"

namespace tlv {

class TreeWalk {
public:
    // The tree at `root`, opened as `place`, as the argument named it; the root's targets
    // appended.
    TreeWalk(const std::filesystem::path& root, const std::shared_ptr<Place>& place, std::string argument,
             RouteIdentities identities, std::deque<Target>& targets);

    // The walk on to its next folder, each folder's folders in the order of their names (the
    // order of the paths, name by name), each opened from its parent when its turn comes, no
    // symbolic link to a folder followed; that folder's targets appended. False once the tree
    // is walked, a tree without any configuration file given as a target of its own.
    bool step(std::deque<Target>& targets);

private:
    // A folder's folders still to be walked.
    struct Level {
        std::filesystem::path folder;
        Place place;
        std::vector<std::string> folders;  // below it, still to be walked from `next`
        std::size_t next = 0;
        RouteStep step;  // how it was reached from the level above
    };

    Route route_below(const RouteStep& step) const;
    void add_no_file(std::deque<Target>& targets) const;

    std::shared_ptr<Place> root_;
    std::string argument_;
    RouteIdentities identities_;
    std::vector<Level> path_;  // from the root to where the walk is
    bool any_ = false;         // a configuration file was found
};

}  // namespace tlv
