// Walking a tree of folders depth first, a folder at a time.
#include "tlvfile/tree_walk.hpp"

#include <utility>

#include "base/fault.hpp"
#include "base/text_escaping.hpp"
#include "config_file/record_layout.hpp"
#include "system/folder_listing.hpp"
#include "tlvfile/file_paths.hpp"
#include "tlvfile/folder_targets.hpp"

namespace tlv {

namespace {

std::vector<std::string> folders_of(const Place& place) {
    const FolderListing* listing = place.files.listing();
    return listing == nullptr ? std::vector<std::string>{} : listing->folders();
}

}  // namespace

TreeWalk::TreeWalk(const std::filesystem::path& root, const std::shared_ptr<Place>& place, std::string argument,
                   RouteIdentities identities, std::deque<Target>& targets)
    : root_(place), argument_(std::move(argument)), identities_(identities) {
    any_ = add_folder_targets({root, listed(*place).files, place->fault, place->route}, true, targets);
    path_.push_back({root, *place, folders_of(*place), 0, {}});
}

// The route of a folder to be opened below the current path.
Route TreeWalk::route_below(const RouteStep& step) const {
    Route route = root_->route;
    for (std::size_t level = 1; level < path_.size(); ++level) route.below.push_back(path_[level].step);
    route.below.push_back(step);
    return route;
}

void TreeWalk::add_no_file(std::deque<Target>& targets) const {
    const std::string given = argument_.empty() ? "." : argument_;
    TargetFile root{root_->files, "", escaped_text(given), given, root_->route};
    std::string line = root.shown + ": no " + std::string(configuration_name) + " in this folder or below";
    targets.push_back(NoFile{std::move(root), fault::file_not_found, std::move(line)});
}

bool TreeWalk::step(std::deque<Target>& targets) {
    while (!path_.empty()) {
        Level& top = path_.back();
        if (top.next == top.folders.size()) {
            path_.pop_back();
            continue;
        }
        const std::string& name = top.folders[top.next++];
        Level below{top.folder / utf8_path(name), Place{top.place.files.folder_below(name), {}}, {}, 0, {}};
        below.step = step_to_below(below.place.files, name, identities_);
        const Route route = route_below(below.step);
        any_ = add_folder_targets({below.folder, listed(below.place).files, below.place.fault, route}, true, targets) || any_;
        below.folders = folders_of(below.place);
        if (!below.folders.empty()) path_.push_back(std::move(below));
        return true;
    }
    if (!any_) add_no_file(targets);
    return false;
}

}  // namespace tlv
