// Opening folders a part at a time with their route, and reaching them again by it.
#include "tlvfile/folder_route.hpp"

#include "base/fault.hpp"
#include "tlvfile/file_paths.hpp"

namespace tlv {

namespace {

// The same name taken the same way: a folder held for one route serves the next.
bool same_way(const RouteStep& a, const RouteStep& b) { return a.name == b.name && a.through_link == b.through_link; }

}  // namespace

void add_identity(KeyedHash& hash, const ExactIdentity& identity) {
    hash.add(identity.identity.device);
    hash.add(identity.identity.number);
    hash.add(identity.birth);
    hash.add(identity.generation);
}

// The file's own folder is left out: the file's exact identity, which the hash takes next,
// already tells whether what is reached there is what was read, and a later pass need not ask
// that folder for its own.
void add_route_identities(KeyedHash& hash, const Route& route) {
    add_identity(hash, route.start_identity);
    for (std::size_t step = 0; step + 1 < route.below.size(); ++step) add_identity(hash, route.below[step].identity);
}

const HeldRoots::Held& HeldRoots::root(const std::filesystem::path& start) {
    auto found = roots_.find(start);
    if (found == roots_.end()) {
        FileServices files{start.empty() ? "." : start};
        const ExactIdentity identity = files.folder_identity();
        found = roots_.emplace(start, Held{std::move(files), identity}).first;
    }
    return found->second;
}

RouteStep step_to(const FileServices& folder, const std::string& name, bool through_link) {
    return {name, folder.folder_identity(), through_link};
}

RoutedFolder open_below(const FileServices& above, const Route& route, const std::string& name) {
    RoutedFolder routed{above.folder_below(name), route};
    bool through_link = false;
    if (!routed.files.holds_folder() && above.holds_folder() && above.names_a_link(name)) {
        routed.files = above.folder_through_link(name);
        through_link = true;
    }
    routed.route.below.push_back(step_to(routed.files, name, through_link));
    return routed;
}

RoutedFolder open_by_parts(HeldRoots& roots, const std::filesystem::path& path) {
    const std::filesystem::path start = path.root_path();
    const HeldRoots::Held& root = roots.root(start);
    RoutedFolder routed{root.files, {start, root.identity, {}, true}};
    for (const std::filesystem::path& part : path.relative_path()) {
        const std::string name = utf8_text(part);
        if (name.empty() || name == ".") continue;
        routed = open_below(routed.files, routed.route, name);
    }
    return routed;
}

const FileServices& RouteReach::folder_of(const Route& route, KeyedHash& identities) {
    const HeldRoots::Held& held_root = roots_.root(route.start);
    add_identity(identities, held_root.identity);
    const FileServices& root = held_root.files;
    if (start_ != route.start) held_.clear();
    start_ = route.start;
    std::size_t kept = 0;
    while (kept < held_.size() && kept < route.below.size() && same_way(held_[kept].step, route.below[kept])) ++kept;
    held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(kept), held_.end());
    for (std::size_t next = kept; next < route.below.size(); ++next) {
        const RouteStep& step = route.below[next];
        const FileServices& above = held_.empty() ? root : held_.back().files;
        // The folder that holds the name as the route went through it.
        FileServices below = step.through_link ? above.folder_through_link(step.name) : above.folder_below(step.name);
        if (!below.holds_folder()) {
            // Something else holds the name now (a link, a file): not the folder walked.
            if (above.name_taken(step.name)) throw Fault(fault::path_file_access_error);
            below.check_held();
        }
        held_.push_back({{step.name, {}, step.through_link}, std::move(below), false});
    }
    // The identities of the folders above the file's, asked once for each folder held: the
    // file's own is asked only when a later route goes below it.
    for (std::size_t step = 0; step + 1 < held_.size(); ++step) {
        Held& held = held_[step];
        if (!held.identity_known) {
            held.step.identity = held.files.folder_identity();
            held.identity_known = true;
        }
        add_identity(identities, held.step.identity);
    }
    return held_.empty() ? root : held_.back().files;
}

}  // namespace tlv
