// Folders reached a part at a time, each from the one above, so that a later pass can reach
// the same folders the same way and tell when one of them was replaced: the opening that
// records a route, and the reaching that goes along one again.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "system/record_file.hpp"
#include "tlvfile/target_file.hpp"

namespace tlv {

// The folders paths start from ("" here, "/", a drive's root), each opened once and held for
// the run.
class HeldRoots {
public:
    const FileServices& root(const std::filesystem::path& start);
    // Which folder the root is, as it was when it was opened.
    const ExactIdentity& identity(const std::filesystem::path& start);

private:
    struct Held {
        FileServices files;
        ExactIdentity identity;
    };
    std::map<std::filesystem::path, Held> roots_;
};

// A folder opened a part at a time, and the route it was reached by.
struct RoutedFolder {
    FileServices files;
    Route route;
};

// The folder at `path`, each part of it opened from the one above, from the root it starts
// from: a symbolic link followed where a part is one, as a path given through a link names
// the folder it leads to, and the route says so; each folder's identity in the route.
RoutedFolder open_by_parts(HeldRoots& roots, const std::filesystem::path& path);
// The folder of that name below one reached by `route`, opened in the same way.
RoutedFolder open_below(const FileServices& above, const Route& route, const std::string& name);

// The identities of a folder as a route holds them.
RouteStep step_to(const FileServices& folder, const std::string& name, bool through_link);

// Goes along routes again, holding the folders of the last one: a route that shares its
// first folders with the one before opens only those after them. Each folder is opened from
// the one above, a link followed only where the route went through one; a folder that is not
// the one the route reached (replaced, by a link or by anything else) is fault 75.
class RouteReach {
public:
    const FileServices& folder_of(const Route& route);

private:
    struct Held {
        RouteStep step;
        FileServices files;
    };
    HeldRoots roots_;
    std::filesystem::path start_;  // of the route the held folders are on
    std::vector<Held> held_;
};

}  // namespace tlv
