// Resolving file, folder and tree arguments to the files to read, each folder listed once.
#include "tlvfile/targets.hpp"

#include <memory>
#include <unordered_map>
#include <utility>

#include "config_file/record_layout.hpp"
#include "console/fault.hpp"
#include "console/folder_listing.hpp"
#include "tlvfile/shown_text.hpp"
#include "tlvfile/stored_values.hpp"

namespace tlv {

namespace {

// A file made here from a folder and a name: named by its path in messages and in JSON.
TargetFile made_file(FileServices files, const std::filesystem::path& folder, const std::string& name) {
    const std::string path = shown_path(folder / utf8_path(name));
    return {std::move(files), name, shown_text(path), path};
}

// A file found: nothing to say of it.
Target found(TargetFile file) { return {std::move(file), 0, ""}; }

// An argument that gave no file, for the fault that says why.
Target troubled(TargetFile file, int fault_code) {
    std::string line = fault_line(file, fault_code);
    return {std::move(file), fault_code, std::move(line)};
}

class Resolver {
public:
    explicit Resolver(const ListingReader& read) : read_(read) {}

    void add(const TargetArgument& argument) {
        if (argument.text.empty()) {
            if (argument.tree) {
                add_tree({}, opened({}), argument.text);
            } else {
                add_file(argument.text);
            }
            return;
        }
        const std::filesystem::path path = utf8_path(argument.text);
        Place* folder = folder_at(path);
        if (folder == nullptr) {
            add_file(argument.text);
        } else if (argument.tree) {
            add_tree(path, *folder, argument.text);
        } else {
            add_folder(path, *folder, false);
        }
    }

    std::vector<Target> take() { return std::move(targets_); }

private:
    // A folder, opened once for the run, and its listing once it was asked for.
    struct Place {
        FileServices files;    // the folder held; failing with its fault when it could not be opened
        bool listed = false;   // its listing was read, or tried
        int fault_code = 0;    // why the folder could not be opened or read
    };

    static std::string key_of(const std::filesystem::path& folder) { return utf8_text(folder.empty() ? "." : folder); }

    // The folder at the path ("" is here), opened the first time it is asked for.
    Place& opened(const std::filesystem::path& folder) {
        const std::string key = key_of(folder);
        const auto known = places_.find(key);
        if (known != places_.end()) return known->second;
        return places_.emplace(key, Place{FileServices{folder.empty() ? "." : folder}}).first->second;
    }

    // The place of an argument that names a folder, or none for a file: a folder that opens
    // (a link followed, a path too long to take whole a part at a time), or one that is there
    // but refuses the opening.
    Place* folder_at(const std::filesystem::path& path) {
        const std::string key = key_of(path);
        auto known = places_.find(key);
        if (known == places_.end()) {
            FileServices files{path};
            if (!files.holds_folder() && !refused_folder(path)) return nullptr;
            known = places_.emplace(key, Place{std::move(files)}).first;
        } else if (!known->second.files.holds_folder() && !refused_folder(path)) {
            return nullptr;  // the folder of a file named earlier, which is not there
        }
        return &known->second;
    }

    // Whether the path that could not be opened as a folder is one all the same, as its
    // parent sees it (one that may not be read).
    bool refused_folder(const std::filesystem::path& path) {
        // "site/" is the folder site.
        const std::filesystem::path named = path.has_filename() || !path.has_relative_path() ? path : path.parent_path();
        const std::filesystem::path name = named.filename();
        if (name.empty() || name == "." || name == "..") return false;
        const Place& parent = opened(named.parent_path());
        return parent.files.holds_folder() && parent.files.names_a_folder(utf8_text(name));
    }

    // The place with its listing, read the first time any of its names is asked for.
    Place& listed(Place& place, const std::filesystem::path& folder) {
        if (!place.listed) {
            place.listed = true;
            try {
                read_(place.files, folder.empty() ? "." : folder);
            } catch (const Fault& failure) {
                place.fault_code = failure.fault_code;
            }
        }
        return place;
    }

    void add_file(const std::string& argument) {
        // A folder that cannot be listed is left to the find of the opening, which says why.
        const std::filesystem::path folder = argument.empty() ? "" : utf8_path(argument).parent_path();
        const Place& place = listed(opened(folder), folder);
        targets_.push_back(found(named_file(argument, &place.files)));
    }

    // The configuration file of one folder; true when it has one. Only a folder named on
    // the command line is reported without one.
    bool add_folder(const std::filesystem::path& folder, Place& place, bool in_tree) {
        const std::string name(configuration_name);
        const FileServices& files = listed(place, folder).files;
        const FolderListing* listing = files.listing();
        if (listing == nullptr) {
            const std::string where = shown_path(folder.empty() ? "." : folder);
            const TargetFile whole{files, "", shown_text(where), where};
            // Named on the command line, the folder is still the place of its file: an opening
            // there (set, new, get) says itself why it cannot be reached.
            TargetFile file = in_tree ? whole : made_file(files, folder, name);
            targets_.push_back({std::move(file), place.fault_code, fault_line(whole, place.fault_code) + "; folder skipped"});
            return false;
        }
        const std::string stored = listing->find_file(name);
        if (!stored.empty()) {
            targets_.push_back(found(made_file(files, folder, stored)));
            return true;
        }
        if (in_tree) return false;
        // A name held by something else than a file is refused by the opening, as for a file.
        if (files.name_taken(name)) {
            targets_.push_back(found(made_file(files, folder, name)));
            return true;
        }
        // The place where new makes the file, for the others a file not found.
        targets_.push_back(troubled(made_file(files, folder, name), fault::file_not_found));
        return false;
    }

    // Depth first, each folder's names in order: the order of the paths, name by name. Each
    // folder is opened from its parent when its turn comes.
    void add_tree(const std::filesystem::path& root, Place& root_place, const std::string& argument) {
        struct Pending {
            std::filesystem::path folder;
            const Place* parent;  // none for the root
            std::string name;     // in the parent
        };
        bool found = false;
        std::vector<Pending> pending{{root, nullptr, ""}};
        while (!pending.empty()) {
            const Pending next = std::move(pending.back());
            pending.pop_back();
            Place& place = next.parent == nullptr ? root_place : below(*next.parent, next.folder, next.name);
            found = add_folder(next.folder, place, true) || found;
            const FolderListing* listing = place.files.listing();
            if (listing == nullptr) continue;
            const std::vector<std::string> names = listing->folders();
            for (auto name = names.rbegin(); name != names.rend(); ++name) {
                pending.push_back({next.folder / utf8_path(*name), &place, *name});
            }
        }
        if (found) return;
        const std::string given = argument.empty() ? "." : argument;
        Target none{{root_place.files, "", shown_text(given), given}, fault::file_not_found, ""};
        none.trouble = none.file.shown + ": no " + std::string(configuration_name) + " in this folder or below";
        targets_.push_back(std::move(none));
    }

    // A folder of a tree, opened relative to its parent, no link followed.
    Place& below(const Place& parent, const std::filesystem::path& folder, const std::string& name) {
        const std::string key = key_of(folder);
        const auto known = places_.find(key);
        if (known != places_.end()) return known->second;
        return places_.emplace(key, Place{parent.files.folder_below(name)}).first->second;
    }

    const ListingReader& read_;
    // Node-based: a place stays where it is as others are added.
    std::unordered_map<std::string, Place> places_;
    std::vector<Target> targets_;
};

}  // namespace

void read_listing_of(FileServices& files, const std::filesystem::path&) { files.read_listing(); }

std::vector<Target> resolve_targets(const std::vector<TargetArgument>& arguments, const ListingReader& read) {
    Resolver resolver(read);
    for (const TargetArgument& argument : arguments) resolver.add(argument);
    return resolver.take();
}

}  // namespace tlv
