// The folders a walk opens for the paths it is given, each with the route it was reached by:
// a few named last kept with their listings, so that the files of one folder named one by one
// cost one reading of it.
#pragma once

#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <utility>

#include "tlvfile/folder_route.hpp"
#include "tlvfile/target_file.hpp"

namespace tlv {

// A folder, opened, and its listing once it was asked for.
struct Place {
    FileServices files;   // the folder held; failing with its fault when it could not be opened
    Route route;          // how it was reached
    bool listed = false;  // its listing was read, or tried
    int fault = 0;        // why the folder could not be opened or read
};

// The place with its listing, read the first time any of its names is asked for.
Place& listed(Place& place);

// The step of a route to the folder `below`, opened under that name from the one above.
RouteStep step_to_below(const FileServices& below, const std::string& name, RouteIdentities identities);

class FolderPlaces {
public:
    explicit FolderPlaces(RouteIdentities identities) : identities_(identities) {}

    // The folder at the path ("" is here), opened unless it is kept.
    std::shared_ptr<Place> opened(const std::filesystem::path& folder);
    // The place of an argument that names a folder, or none for a file: a folder that opens
    // (a link followed, a path too long to take whole a part at a time), or one that is there
    // but refuses the opening.
    std::shared_ptr<Place> folder_at(const std::filesystem::path& path);
    // The folder of a path whose last part is exactly the name of a regular file in it; none
    // otherwise (a folder, no such name, a folder named before, a parent that does not open).
    std::shared_ptr<Place> parent_of_file(const std::filesystem::path& path);

private:
    Place place_at(const std::filesystem::path& folder);
    std::shared_ptr<Place> kept(const std::string& key);
    std::shared_ptr<Place> keep(const std::string& key, Place place);
    bool refused_folder(const std::filesystem::path& path);

    RouteIdentities identities_;
    HeldRoots roots_;  // where the paths given start, with identities
    // The folders named lately, the latest first.
    std::list<std::pair<std::string, std::shared_ptr<Place>>> kept_;
};

}  // namespace tlv
