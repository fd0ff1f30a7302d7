// Opening the folders of the paths given, with their routes, and keeping the latest few.
#include "tlvfile/folder_places.hpp"

#include "base/fault.hpp"
#include "tlvfile/file_paths.hpp"

namespace tlv {

namespace {

// How many folders named last are kept open with their listings.
constexpr std::size_t kept_folders = 8;

std::string key_of(const std::filesystem::path& folder) { return utf8_text(folder.empty() ? "." : folder); }

}  // namespace

Place& listed(Place& place) {
    if (!place.listed) {
        place.listed = true;
        try {
            place.files.read_listing();
        } catch (const Fault& failure) {
            place.fault = failure.fault_code;
        }
    }
    return place;
}

RouteStep step_to_below(const FileServices& below, const std::string& name, RouteIdentities identities) {
    return identities == RouteIdentities::taken ? step_to(below, name, false) : RouteStep{name, {}, false};
}

// The folder at the path ("" is here): opened whole, or with identities a part at a time,
// from its parent's folder when that is kept.
Place FolderPlaces::place_at(const std::filesystem::path& folder) {
    if (identities_ == RouteIdentities::left_out) return {FileServices{folder.empty() ? "." : folder}, {folder, {}, {}}};
    const std::string name = utf8_text(folder.filename());
    const bool below_parent = folder.has_relative_path() && !folder.parent_path().empty() &&
                              folder.parent_path() != folder.root_path() && name != "" && name != "." && name != "..";
    if (!below_parent) {
        RoutedFolder routed = open_by_parts(roots_, folder);
        return {std::move(routed.files), std::move(routed.route)};
    }
    const std::shared_ptr<Place> parent = opened(folder.parent_path());
    RoutedFolder routed = open_below(parent->files, parent->route, name);
    return {std::move(routed.files), std::move(routed.route)};
}

// A folder named lately, if it is still kept.
std::shared_ptr<Place> FolderPlaces::kept(const std::string& key) {
    for (auto each = kept_.begin(); each != kept_.end(); ++each) {
        if (each->first != key) continue;
        kept_.splice(kept_.begin(), kept_, each);  // the latest first
        return kept_.front().second;
    }
    return nullptr;
}

std::shared_ptr<Place> FolderPlaces::keep(const std::string& key, Place place) {
    kept_.emplace_front(key, std::make_shared<Place>(std::move(place)));
    if (kept_.size() > kept_folders) kept_.pop_back();
    return kept_.front().second;
}

std::shared_ptr<Place> FolderPlaces::opened(const std::filesystem::path& folder) {
    const std::string key = key_of(folder);
    if (std::shared_ptr<Place> known = kept(key)) return known;
    return keep(key, place_at(folder));
}

std::shared_ptr<Place> FolderPlaces::folder_at(const std::filesystem::path& path) {
    const std::string key = key_of(path);
    if (std::shared_ptr<Place> known = kept(key)) {
        if (!known->files.holds_folder() && !refused_folder(path)) return nullptr;  // the folder of a file named earlier, not there
        return known;
    }
    Place place = place_at(path);
    if (!place.files.holds_folder() && !refused_folder(path)) return nullptr;
    return keep(key, std::move(place));
}

std::shared_ptr<Place> FolderPlaces::parent_of_file(const std::filesystem::path& path) {
    const std::string name = utf8_text(path.filename());
    if (name.empty() || name == "." || name == ".." || kept(key_of(path))) return nullptr;
    const std::shared_ptr<Place> parent = opened(path.parent_path());
    if (!parent->files.holds_folder() || parent->files.holds(name) != FileServices::NameHolds::file) return nullptr;
    return parent;
}

// Whether the path that could not be opened as a folder is one all the same, as its parent
// sees it (one that may not be read).
bool FolderPlaces::refused_folder(const std::filesystem::path& path) {
    // "site/" is the folder site.
    const std::filesystem::path named = path.has_filename() || !path.has_relative_path() ? path : path.parent_path();
    const std::filesystem::path name = named.filename();
    if (name.empty() || name == "." || name == "..") return false;
    const std::shared_ptr<Place> parent = opened(named.parent_path());
    return parent->files.holds_folder() && parent->files.names_a_folder(utf8_text(name));
}

}  // namespace tlv
