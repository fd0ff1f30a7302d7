// Walking file, folder and tree arguments to the files to read, a target at a time, only the
// folders on the current path held.
#include "tlvfile/targets.hpp"

#include <deque>
#include <list>
#include <utility>

#include "base/fault.hpp"
#include "config_file/record_layout.hpp"
#include "system/folder_listing.hpp"
#include "system/process_inputs.hpp"
#include "tlvfile/file_paths.hpp"
#include "tlvfile/folder_route.hpp"
#include "tlvfile/folder_targets.hpp"
#include "tlvfile/target_arguments.hpp"
#include "tlvfile/text_escaping.hpp"

namespace tlv {

namespace {

// How many folders named last are kept open with their listings.
constexpr std::size_t kept_folders = 8;

// A folder, opened, and its listing once it was asked for.
struct Place {
    FileServices files;   // the folder held; failing with its fault when it could not be opened
    Route route;          // how it was reached
    bool listed = false;  // its listing was read, or tried
    int fault_code = 0;   // why the folder could not be opened or read
};

// The place with its listing, read the first time any of its names is asked for.
Place& listed(Place& place) {
    if (!place.listed) {
        place.listed = true;
        try {
            place.files.read_listing();
        } catch (const Fault& failure) {
            place.fault_code = failure.fault_code;
        }
    }
    return place;
}

std::string key_of(const std::filesystem::path& folder) { return utf8_text(folder.empty() ? "." : folder); }

}  // namespace

class TargetWalk::Walker {
public:
    // The arguments made of `given`, as one of TargetArguments' constructors takes them.
    template <typename... Given>
    Walker(bool recursive, RouteIdentities identities, Given&&... given)
        : arguments_(std::forward<Given>(given)...), recursive_(recursive), identities_(identities) {}

    std::optional<Target> next() {
        while (true) {
            if (!pending_.empty()) {
                Target target = std::move(pending_.front());
                pending_.pop_front();
                return target;
            }
            if (tree_) {
                walk_tree();
                continue;
            }
            const std::optional<std::string> argument = arguments_.next();
            if (!argument) return std::nullopt;
            begin(*argument);
        }
    }

    int status() const { return arguments_.status(); }

private:
    // A folder's folders still to be walked, as the tree walk holds them.
    struct Level {
        std::filesystem::path folder;
        Place place;
        std::vector<std::string> folders;  // below it, still to be walked from `next`
        std::size_t next = 0;
        RouteStep step;  // how it was reached from the level above
    };
    struct Tree {
        std::shared_ptr<Place> root;
        std::string argument;
        Route route;               // of the root
        std::vector<Level> path;   // from the root to where the walk is
        bool any = false;          // a configuration file was found
    };

    void begin(const std::string& argument) {
        if (argument.empty()) {
            if (recursive_) {
                begin_tree({}, opened({}), argument);
            } else {
                add_file(argument);
            }
            return;
        }
        const std::filesystem::path path = utf8_path(argument);
        // The exact name of a regular file in a folder that opens: that file, its folder not read.
        if (const std::shared_ptr<Place> parent = parent_of_file(path)) {
            pending_.push_back(FoundFile{named_file(argument, parent->files, parent->route)});
            return;
        }
        const std::shared_ptr<Place> folder = folder_at(path);
        if (!folder) {
            add_file(argument);
        } else if (recursive_) {
            begin_tree(path, folder, argument);
        } else {
            add_folder(path, *folder, false, folder->route);
        }
    }

    // The folder at the path ("" is here): opened whole, or with identities a part at a time,
    // from its parent's folder when that is kept.
    Place place_at(const std::filesystem::path& folder) {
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

    RouteStep step_to_below(const FileServices& below, const std::string& name) const {
        return identities_ == RouteIdentities::taken ? step_to(below, name, false) : RouteStep{name, {}, false};
    }

    // A folder named lately, if it is still kept.
    std::shared_ptr<Place> kept(const std::string& key) {
        for (auto each = kept_.begin(); each != kept_.end(); ++each) {
            if (each->first != key) continue;
            kept_.splice(kept_.begin(), kept_, each);  // the latest first
            return kept_.front().second;
        }
        return nullptr;
    }

    std::shared_ptr<Place> keep(const std::string& key, Place place) {
        kept_.emplace_front(key, std::make_shared<Place>(std::move(place)));
        if (kept_.size() > kept_folders) kept_.pop_back();
        return kept_.front().second;
    }

    // The folder at the path ("" is here), opened unless it is kept.
    std::shared_ptr<Place> opened(const std::filesystem::path& folder) {
        const std::string key = key_of(folder);
        if (std::shared_ptr<Place> known = kept(key)) return known;
        return keep(key, place_at(folder));
    }

    // The place of an argument that names a folder, or none for a file: a folder that opens
    // (a link followed, a path too long to take whole a part at a time), or one that is there
    // but refuses the opening.
    std::shared_ptr<Place> folder_at(const std::filesystem::path& path) {
        const std::string key = key_of(path);
        if (std::shared_ptr<Place> known = kept(key)) {
            if (!known->files.holds_folder() && !refused_folder(path)) return nullptr;  // the folder of a file named earlier, not there
            return known;
        }
        Place place = place_at(path);
        if (!place.files.holds_folder() && !refused_folder(path)) return nullptr;
        return keep(key, std::move(place));
    }

    // The folder of a path whose last part is exactly the name of a regular file in it; none
    // otherwise (a folder, no such name, a folder named before, a parent that does not open).
    std::shared_ptr<Place> parent_of_file(const std::filesystem::path& path) {
        const std::string name = utf8_text(path.filename());
        if (name.empty() || name == "." || name == ".." || kept(key_of(path))) return nullptr;
        const std::shared_ptr<Place> parent = opened(path.parent_path());
        if (!parent->files.holds_folder() || parent->files.holds(name) != FileServices::NameHolds::file) return nullptr;
        return parent;
    }

    // Whether the path that could not be opened as a folder is one all the same, as its
    // parent sees it (one that may not be read).
    bool refused_folder(const std::filesystem::path& path) {
        // "site/" is the folder site.
        const std::filesystem::path named = path.has_filename() || !path.has_relative_path() ? path : path.parent_path();
        const std::filesystem::path name = named.filename();
        if (name.empty() || name == "." || name == "..") return false;
        const std::shared_ptr<Place> parent = opened(named.parent_path());
        return parent->files.holds_folder() && parent->files.names_a_folder(utf8_text(name));
    }

    void add_file(const std::string& argument) {
        // A folder that cannot be listed is left to the find of the opening, which says why.
        const std::filesystem::path folder = argument.empty() ? "" : utf8_path(argument).parent_path();
        const std::shared_ptr<Place> place = opened(folder);
        const FileServices& files = listed(*place).files;
        pending_.push_back(FoundFile{named_file(argument, files, place->route)});
    }

    // The targets of one folder, its listing read first; true when it has something under
    // the configuration name.
    bool add_folder(const std::filesystem::path& folder, Place& place, bool in_tree, const Route& route) {
        return add_folder_targets({folder, listed(place).files, place.fault_code, route}, in_tree, pending_);
    }

    static std::vector<std::string> folders_of(const Place& place) {
        const FolderListing* listing = place.files.listing();
        return listing == nullptr ? std::vector<std::string>{} : listing->folders();
    }

    void begin_tree(const std::filesystem::path& root, const std::shared_ptr<Place>& place, const std::string& argument) {
        tree_.emplace(Tree{place, argument, place->route, {}, false});
        tree_->any = add_folder(root, *place, true, tree_->route);
        tree_->path.push_back({root, *place, folders_of(*place), 0, {}});
    }

    // The route of a folder to be opened below the current path.
    Route route_below(const RouteStep& step) const {
        Route route = tree_->route;
        for (std::size_t level = 1; level < tree_->path.size(); ++level) route.below.push_back(tree_->path[level].step);
        route.below.push_back(step);
        return route;
    }

    // The tree walked on to its next folder, depth first, each folder's folders in the order
    // of their names: the order of the paths, name by name. Only the folders from the root to
    // where the walk is are held, each opened from its parent when its turn comes.
    void walk_tree() {
        std::vector<Level>& path = tree_->path;
        while (!path.empty()) {
            Level& top = path.back();
            if (top.next == top.folders.size()) {
                path.pop_back();
                continue;
            }
            const std::string& name = top.folders[top.next++];
            Level below{top.folder / utf8_path(name), Place{top.place.files.folder_below(name), {}}, {}, 0, {}};
            below.step = step_to_below(below.place.files, name);
            tree_->any = add_folder(below.folder, below.place, true, route_below(below.step)) || tree_->any;
            below.folders = folders_of(below.place);
            if (!below.folders.empty()) path.push_back(std::move(below));
            return;
        }
        if (!tree_->any) {
            const std::string given = tree_->argument.empty() ? "." : tree_->argument;
            TargetFile root{tree_->root->files, "", escaped_text(given), given, tree_->route};
            std::string line = root.shown + ": no " + std::string(configuration_name) + " in this folder or below";
            pending_.push_back(NoFile{std::move(root), fault::file_not_found, std::move(line)});
        }
        tree_.reset();
    }

    TargetArguments arguments_;
    bool recursive_;
    RouteIdentities identities_;
    HeldRoots roots_;  // where the paths given start, with identities

    std::deque<Target> pending_;  // the targets of the folder reached last, still to be given
    std::optional<Tree> tree_;    // the tree being walked
    // The folders named lately, the latest first.
    std::list<std::pair<std::string, std::shared_ptr<Place>>> kept_;
};

TargetWalk::TargetWalk(const TargetSelection& selection, std::istream& in, std::ostream& err, RouteIdentities identities)
    : walker_(selection.files0_from.empty()
                  ? std::make_unique<Walker>(selection.recursive, identities, selection.files, true)
                  : std::make_unique<Walker>(selection.recursive, identities, selection.files0_from, in, err)) {}

TargetWalk::TargetWalk(std::vector<std::string> arguments, bool recursive)
    : walker_(std::make_unique<Walker>(recursive, RouteIdentities::left_out, std::move(arguments), false)) {}

TargetWalk::~TargetWalk() = default;
std::optional<Target> TargetWalk::next() { return walker_->next(); }
int TargetWalk::status() const { return walker_->status(); }

bool several_targets(const TargetSelection& selection) {
    if (selection.recursive || !selection.files0_from.empty()) return true;
    std::size_t count = 0;
    for (const std::string& argument : selection.files) count += wildcard_matches(argument).size();
    return count > 1;
}

TargetFile target_file(const std::string& argument) {
    TargetWalk walk({argument});
    return file_of(*walk.next());
}

}  // namespace tlv
