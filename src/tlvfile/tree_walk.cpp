// Walking a tree of folders depth first, a folder at a time, the folders ahead opened by
// other threads where the walk is given them.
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

TreeFolder::TreeFolder(FileServices above, std::string name, std::filesystem::path folder, RouteIdentities identities)
    : folder(std::move(folder)), above_(std::move(above)), name_(std::move(name)), identities_(identities) {}

TreeFolder::TreeFolder(std::filesystem::path folder, const Place& place)
    : folder(std::move(folder)), place(place), folders(folders_of(place)), state_(State::opened) {}

bool TreeFolder::open_unless_taken() {
    State waiting = State::waiting;
    if (!state_.compare_exchange_strong(waiting, State::taken, std::memory_order_acq_rel)) return false;
    try {
        place.emplace(Place{above_.folder_below(name_), {}});
        step = step_to_below(place->files, name_, identities_);
        folders = folders_of(listed(*place));
    } catch (...) {
        failure = std::current_exception();
    }
    state_.store(State::opened, std::memory_order_release);
    return true;
}

TreeWalk::TreeWalk(const std::filesystem::path& root, const std::shared_ptr<Place>& place, std::string argument,
                   RouteIdentities identities, std::deque<Target>& targets)
    : root_(place), argument_(std::move(argument)), identities_(identities) {
    any_ = add_folder_targets({root, listed(*place).files, place->fault, place->route}, true, targets);
    path_.push_back(std::make_shared<TreeFolder>(root, *place));
}

void TreeWalk::hand_ahead(FolderHands* hands, std::size_t ahead) {
    hands_ = ahead == 0 ? nullptr : hands;
    ahead_limit_ = hands_ == nullptr ? 0 : ahead;
    look_ahead();
}

// The route of a folder to be opened below the current path.
Route TreeWalk::route_below(const RouteStep& step) const {
    Route route = root_->route;
    for (std::size_t level = 1; level < path_.size(); ++level) route.below.push_back(path_[level]->step);
    route.below.push_back(step);
    return route;
}

void TreeWalk::add_no_file(std::deque<Target>& targets) const {
    const std::string given = argument_.empty() ? "." : argument_;
    TargetFile root{root_->files, "", escaped_text(given), given, root_->route};
    std::string line = root.shown + ": no " + std::string(configuration_name) + " in this folder or below";
    targets.push_back(NoFile{std::move(root), fault::file_not_found, std::move(line)});
}

std::shared_ptr<TreeFolder> TreeWalk::made_below(TreeFolder& above) {
    const std::string& name = above.folders[above.next++];
    ++ahead_;
    return std::make_shared<TreeFolder>(above.place->files, name, above.folder / utf8_path(name), identities_);
}

// The folders ahead of the walk made and handed on, the first it reaches first: those below
// the deepest folder of the path (within them, those below each folder already opened before
// the ones after it), then those below the folder above it, and so on. Taken up once half of
// the folders ahead were walked, so that finding them costs little a folder.
void TreeWalk::look_ahead() {
    if (hands_ == nullptr || ahead_ * 2 > ahead_limit_) return;
    std::vector<std::shared_ptr<TreeFolder>> handed;
    for (auto level = path_.rbegin(); level != path_.rend() && ahead_ < ahead_limit_; ++level) expand(**level, handed);
    if (!handed.empty()) hands_->hand(handed);
}

void TreeWalk::expand(TreeFolder& folder, std::vector<std::shared_ptr<TreeFolder>>& handed) {
    for (const std::shared_ptr<TreeFolder>& below : folder.below) {
        if (ahead_ >= ahead_limit_) return;
        if (below->opened()) expand(*below, handed);
    }
    while (ahead_ < ahead_limit_ && folder.next < folder.folders.size()) {
        folder.below.push_back(made_below(folder));
        handed.push_back(folder.below.back());
    }
}

bool TreeWalk::step(std::deque<Target>& targets) {
    while (!path_.empty()) {
        TreeFolder& top = *path_.back();
        std::shared_ptr<TreeFolder> below;
        if (!top.below.empty()) {
            below = std::move(top.below.front());
            top.below.pop_front();
        } else if (top.next < top.folders.size()) {
            below = made_below(top);
        } else {
            path_.pop_back();
            continue;
        }
        --ahead_;
        if (hands_ != nullptr) {
            hands_->finish(*below);
        } else {
            below->open_unless_taken();
        }
        if (below->failure) std::rethrow_exception(below->failure);
        const Route route = route_below(below->step);
        any_ = add_folder_targets({below->folder, below->place->files, below->place->fault, route}, true, targets) || any_;
        if (!below->folders.empty()) path_.push_back(std::move(below));
        look_ahead();
        return true;
    }
    if (!any_) add_no_file(targets);
    return false;
}

}  // namespace tlv
