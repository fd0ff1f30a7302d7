// Walking a tree of folders depth first, a folder at a time, the folders ahead opened by
// other threads where the walk is given them.
#include "tlvfile/tree_walk.hpp"

#include <iterator>
#include <stdexcept>
#include <tuple>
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

TreeFolder::TreeFolder(std::shared_ptr<const TreeFolder> above, const std::string& name, RouteIdentities identities)
    : above_(std::move(above)), name_(name), identities_(identities) {}

TreeFolder::TreeFolder(std::filesystem::path folder, const Place& place, Route route)
    : folder(std::move(folder)), place(place), route(std::move(route)), folders(folders_of(place)), state_(State::opened) {}

bool TreeFolder::open_unless_taken(const FileReading* read_files) {
    State waiting = State::waiting;
    if (!state_.compare_exchange_strong(waiting, State::taken, std::memory_order_acq_rel)) return false;
    const std::shared_ptr<const TreeFolder> above = above_.lock();
    try {
        if (above == nullptr) throw std::logic_error("a folder opened after its walk ended");
        folder = above->folder / utf8_path(name_);
        place.emplace(Place{above->place->files.folder_below(name_), {}});
        folders = folders_of(listed(*place));
        route = above->route;
        // A folder's identity serves the routes of the folders below it; none is asked of a
        // folder without any, whose files' own identities tell them.
        route.below.push_back(folders.empty() ? RouteStep{name_, {}, false} : step_to_below(place->files, name_, identities_));
        any = add_folder_targets({folder, place->files, place->fault, route}, true, targets);
        for (const Target& target : targets) {
            if (read_files != nullptr && std::holds_alternative<FoundFile>(target)) reads.push_back((*read_files)(std::get<FoundFile>(target)));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // In one order with what waits for it (see the pool's workers).
    state_.store(State::opened, std::memory_order_seq_cst);
    return true;
}

void TreeFolder::let_go_of_contents() {
    // Each taken by a temporary, which lets go of its room too (assigning {} would keep a
    // vector's).
    [[maybe_unused]] const auto gone = std::make_tuple(std::move(folder), std::move(place), std::move(route),
                                                       std::move(folders), std::move(targets), std::move(reads),
                                                       std::move(failure), std::move(below));
    place.reset();
}

TreeWalk::TreeWalk(const std::filesystem::path& root, const std::shared_ptr<Place>& place, std::string argument,
                   RouteIdentities identities, std::vector<Target>& targets)
    : root_(place), argument_(std::move(argument)), identities_(identities) {
    any_ = add_folder_targets({root, listed(*place).files, place->fault, place->route}, true, targets);
    path_.push_back(std::make_shared<TreeFolder>(root, *place, place->route));
}

void TreeWalk::hand_ahead(FolderHands* hands, std::size_t ahead) {
    hands_ = ahead == 0 ? nullptr : hands;
    ahead_limit_ = hands_ == nullptr ? 0 : ahead;
}

void TreeWalk::add_no_file(std::vector<Target>& targets) const {
    const std::string given = argument_.empty() ? "." : argument_;
    TargetFile root{root_->files, "", escaped_text(given), given, root_->route};
    std::string line = root.shown + ": no " + std::string(configuration_name) + " in this folder or below";
    targets.push_back(NoFile{std::move(root), fault::file_not_found, std::move(line)});
}

std::shared_ptr<TreeFolder> TreeWalk::made_below(const std::shared_ptr<TreeFolder>& above) {
    const std::string& name = above->folders[above->next++];
    ++ahead_;
    return std::make_shared<TreeFolder>(above, name, identities_);
}

// The folders ahead of the walk made and handed on in the order the walk reaches them: those
// below the deepest folder of the path (within them, those below each folder already opened
// before the ones after it), then those below the folder above it, and so on, until half of
// the folders allowed ahead are made in that order. Those made earlier that the folders found
// since have put further back still count against the whole allowance, so that the open
// folders stay bounded. Taken up when a quarter of that half was walked, or when the walk
// needs a folder not made yet, so that finding them costs little a folder.
void TreeWalk::look_ahead() {
    if (hands_ == nullptr) return;
    std::vector<std::shared_ptr<TreeFolder>> handed;
    std::size_t order = 0;
    for (auto level = path_.rbegin(); level != path_.rend(); ++level) {
        if (!expand(*level, order, handed)) break;
    }
    // And the folder after each one on the path, one a level while the whole allowance lasts,
    // so that it is opened and listed (and those below it made in turn) before the walk leaves
    // the folder before it: a wide folder's last folders do not then find nothing ahead.
    for (std::size_t level = 0; level + 1 < path_.size() && ahead_ < ahead_limit_; ++level) {
        TreeFolder& above = *path_[level];
        if (above.walked < above.below.size() || above.next == above.folders.size()) continue;
        above.below.push_back(made_below(path_[level]));
        handed.push_back(above.below.back());
    }
    walked_ = 0;
    if (!handed.empty()) hands_->hand(handed);
}

// False once no more may be made.
bool TreeWalk::expand(const std::shared_ptr<TreeFolder>& folder, std::size_t& order,
                      std::vector<std::shared_ptr<TreeFolder>>& handed) {
    for (std::size_t n = folder->walked; n < folder->below.size(); ++n) {
        const std::shared_ptr<TreeFolder>& below = folder->below[n];
        if (++order > ahead_limit_ / 2) return false;
        if (below->opened() && !expand(below, order, handed)) return false;
    }
    while (folder->next < folder->folders.size()) {
        if (order >= ahead_limit_ / 2 || ahead_ >= ahead_limit_) return false;
        ++order;
        folder->below.push_back(made_below(folder));
        handed.push_back(folder->below.back());
    }
    return true;
}

void TreeWalk::let_go(std::shared_ptr<TreeFolder> folder) {
    if (hands_ != nullptr) hands_->let_go(std::move(folder));
}

bool TreeWalk::step(std::vector<Target>& targets) {
    while (!path_.empty()) {
        TreeFolder& top = *path_.back();
        std::shared_ptr<TreeFolder> below;
        if (top.walked < top.below.size()) {
            below = std::move(top.below[top.walked++]);
            if (top.walked == top.below.size()) {
                top.below.clear();  // its room kept
                top.walked = 0;
            }
        } else if (top.next < top.folders.size()) {
            below = made_below(path_.back());
        } else {
            let_go(std::move(path_.back()));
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
        any_ = below->any || any_;
        // Most often the walk has given every target before: the folder's are taken whole,
        // and the room of those given goes with the folder.
        if (targets.empty()) {
            targets.swap(below->targets);
        } else {
            std::move(below->targets.begin(), below->targets.end(), std::back_inserter(targets));
            below->targets.clear();
        }
        if (!below->folders.empty()) {
            path_.push_back(std::move(below));
        } else {
            let_go(std::move(below));
        }
        const TreeFolder& next = *path_.back();
        if (++walked_ * 8 >= ahead_limit_ || (next.walked == next.below.size() && next.next < next.folders.size())) look_ahead();
        return true;
    }
    if (!any_) add_no_file(targets);
    return false;
}

}  // namespace tlv
