// Walking file, folder and tree arguments to the files to read, a target at a time, only the
// folders on the current path held.
#include "tlvfile/targets.hpp"

#include <limits>
#include <vector>
#include <utility>

#include "system/process_inputs.hpp"
#include "tlvfile/file_paths.hpp"
#include "tlvfile/folder_places.hpp"
#include "tlvfile/folder_targets.hpp"
#include "tlvfile/target_arguments.hpp"
#include "tlvfile/tree_walk.hpp"

namespace tlv {

class TargetWalk::Walker {
public:
    // The arguments made of `given`, as one of TargetArguments' constructors takes them.
    template <typename... Given>
    Walker(bool recursive, RouteIdentities identities, Given&&... given)
        : arguments_(std::forward<Given>(given)...), recursive_(recursive), identities_(identities), places_(identities) {}

    Target* next_here() {
        while (true) {
            if (given_ < pending_.size()) return &pending_[given_++];
            pending_.clear();
            given_ = 0;
            if (tree_) {
                if (!tree_->step(pending_)) tree_.reset();
                continue;
            }
            const std::optional<std::string> argument = arguments_.next();
            if (!argument) return nullptr;
            begin(*argument);
        }
    }

    int status() const { return arguments_.status(); }

    void hand_folders(FolderHands* hands, std::size_t ahead) {
        hands_ = hands;
        ahead_ = ahead;
        if (tree_) tree_->hand_ahead(hands_, ahead_);
    }

private:
    void begin(const std::string& argument) {
        if (argument.empty()) {
            if (recursive_) {
                tree_.emplace(std::filesystem::path{}, places_.opened({}), argument, identities_, pending_);
                tree_->hand_ahead(hands_, ahead_);
            } else {
                add_file(argument);
            }
            return;
        }
        const std::filesystem::path path = utf8_path(argument);
        // The exact name of a regular file in a folder that opens: that file, its folder not read.
        if (const std::shared_ptr<Place> parent = places_.parent_of_file(path)) {
            pending_.push_back(FoundFile{named_file(argument, parent->files, parent->route)});
            return;
        }
        const std::shared_ptr<Place> folder = places_.folder_at(path);
        if (!folder) {
            add_file(argument);
        } else if (recursive_) {
            tree_.emplace(path, folder, argument, identities_, pending_);
            tree_->hand_ahead(hands_, ahead_);
        } else {
            add_folder_targets({path, listed(*folder).files, folder->fault, folder->route}, false, pending_);
        }
    }

    void add_file(const std::string& argument) {
        // A folder that cannot be listed is left to the find of the opening, which says why.
        const std::filesystem::path folder = argument.empty() ? "" : utf8_path(argument).parent_path();
        const std::shared_ptr<Place> place = places_.opened(folder);
        const FileServices& files = listed(*place).files;
        pending_.push_back(FoundFile{named_file(argument, files, place->route)});
    }

    TargetArguments arguments_;
    bool recursive_;
    RouteIdentities identities_;
    FolderPlaces places_;           // the folders of the paths given, the latest few kept
    std::vector<Target> pending_;   // the targets of the folder reached last, from given_ on still to be given
    std::size_t given_ = 0;
    std::optional<TreeWalk> tree_;  // the tree being walked
    FolderHands* hands_ = nullptr;  // where its folders ahead are opened, if anywhere
    std::size_t ahead_ = 0;         // how many at most
};

TargetWalk::TargetWalk(const TargetSelection& selection, std::istream& in, std::ostream& err, RouteIdentities identities)
    : walker_(selection.files0_from.empty()
                  ? std::make_unique<Walker>(selection.recursive, identities, selection.files, true)
                  : std::make_unique<Walker>(selection.recursive, identities, selection.files0_from, in, err)) {}

TargetWalk::TargetWalk(std::vector<std::string> arguments, bool recursive)
    : walker_(std::make_unique<Walker>(recursive, RouteIdentities::left_out, std::move(arguments), false)) {}

TargetWalk::~TargetWalk() = default;
std::optional<Target> TargetWalk::next() {
    Target* target = walker_->next_here();
    if (target == nullptr) return std::nullopt;
    return std::move(*target);
}
Target* TargetWalk::next_here() { return walker_->next_here(); }
int TargetWalk::status() const { return walker_->status(); }
void TargetWalk::hand_folders(FolderHands* hands, std::size_t ahead) { walker_->hand_folders(hands, ahead); }

std::size_t most_targets(const TargetSelection& selection) {
    if (selection.recursive || !selection.files0_from.empty()) return std::numeric_limits<std::size_t>::max();
    std::size_t count = 0;
    for (const std::string& argument : selection.files) count += wildcard_matches(argument).size();
    return count;
}

bool several_targets(const TargetSelection& selection) { return most_targets(selection) > 1; }

TargetFile target_file(const std::string& argument) {
    TargetWalk walk({argument});
    return file_of(*walk.next());
}

}  // namespace tlv
