// Folders reached a part at a time, each from the one above, so that a later pass can reach
// the same folders the same way and tell when one of them was replaced: the opening that
// records a route, and the reaching that goes along one again.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/keyed_hash.hpp"
#include "system/record_file.hpp"
#include "tlvfile/target_file.hpp"

namespace tlv {

// The folders paths start from ("" here, "/", a drive's root), each opened once and held for
// the run.
class HeldRoots {
public:
    // A root held, and which folder it was when it was opened.
    struct Held {
        FileServices files;
        ExactIdentity identity;
    };

    const Held& root(const std::filesystem::path& start);

private:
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

// A folder's or file's identity into the hash; the identities of a route's folders, from its
// start down to the one above the file's own.
void add_identity(KeyedHash& hash, const ExactIdentity& identity);
void add_route_identities(KeyedHash& hash, const Route& route);

// Goes along routes again, holding the folders of the last one: a route that shares its
// first folders with the one before opens only those after them. Each folder is opened from
// the one above, a link followed only where the route went through one, so that a link put in
// the place of a folder walked is fault 75; the identities of the folders reached go into the
// hash, in the order add_route_identities takes them, for the caller to tell a folder
// replaced by another (the file's own folder by the file's identity).
class RouteReach {
public:
    const FileServices& folder_of(const Route& route, KeyedHash& identities);

private:
    struct Held {
        RouteStep step;
        FileServices files;
        bool identity_known = false;  // the step's identity asked for
    };
    HeldRoots roots_;
    std::filesystem::path start_;  // of the route the held folders are on
    std::vector<Held> held_;
};

}  // namespace tlv
