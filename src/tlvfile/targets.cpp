// Walking file, folder and tree arguments to the files to read, each target handed on as it
// is reached and only the folders on the current path held.
#include "tlvfile/targets.hpp"

#include <list>
#include <utility>

#include "base/fault.hpp"
#include "base/text_escaping.hpp"
#include "config_file/record_layout.hpp"
#include "system/folder_listing.hpp"
#include "tlvfile/stored_values.hpp"

namespace tlv {

namespace {

// The private names a new file has before it takes its own (see the openings of new).
constexpr std::string_view leftover_prefix = ".tlv-new.";

// How many folders named last are kept open with their listings.
constexpr std::size_t kept_folders = 8;

// A file made here from a folder and a name: named by its path in messages and in JSON.
TargetFile made_file(FileServices files, const std::filesystem::path& folder, const std::string& name) {
    const std::string path = shown_path(folder / utf8_path(name));
    return {std::move(files), name, escaped_text(path), path};
}

// A file found: nothing to say of it.
Target found(TargetFile file) { return {std::move(file), 0, "", {}}; }

// An argument that gave no file, for the fault that says why.
Target troubled(TargetFile file, int fault_code) {
    std::string line = fault_line(file, fault_code);
    return {std::move(file), fault_code, std::move(line), {}};
}

// A folder, opened, and its listing once it was asked for.
struct Place {
    FileServices files;   // the folder held; failing with its fault when it could not be opened
    bool listed = false;  // its listing was read, or tried
    int fault_code = 0;   // why the folder could not be opened or read
};

}  // namespace

class TargetWalk::Walker {
public:
    explicit Walker(TargetVisit visit) : visit_(std::move(visit)) {}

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
        const std::shared_ptr<Place> folder = folder_at(path);
        if (!folder) {
            add_file(argument.text);
        } else if (argument.tree) {
            add_tree(path, folder, argument.text);
        } else {
            add_folder(path, *folder, false);
        }
    }

private:
    static std::string key_of(const std::filesystem::path& folder) { return utf8_text(folder.empty() ? "." : folder); }

    // A folder named lately, if it is still kept.
    std::shared_ptr<Place> kept(const std::string& key) {
        for (auto each = kept_.begin(); each != kept_.end(); ++each) {
            if (each->first != key) continue;
            kept_.splice(kept_.begin(), kept_, each);  // the latest first
            return kept_.front().second;
        }
        return nullptr;
    }

    std::shared_ptr<Place> keep(const std::string& key, FileServices files) {
        kept_.emplace_front(key, std::make_shared<Place>(Place{std::move(files)}));
        if (kept_.size() > kept_folders) kept_.pop_back();
        return kept_.front().second;
    }

    // The folder at the path ("" is here), opened unless it is kept.
    std::shared_ptr<Place> opened(const std::filesystem::path& folder) {
        const std::string key = key_of(folder);
        if (std::shared_ptr<Place> known = kept(key)) return known;
        return keep(key, FileServices{folder.empty() ? "." : folder});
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
        FileServices files{path};
        if (!files.holds_folder() && !refused_folder(path)) return nullptr;
        return keep(key, std::move(files));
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

    // The place with its listing, read the first time any of its names is asked for.
    static Place& listed(Place& place) {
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

    void add_file(const std::string& argument) {
        // A folder that cannot be listed is left to the find of the opening, which says why.
        const std::filesystem::path folder = argument.empty() ? "" : utf8_path(argument).parent_path();
        const std::shared_ptr<Place> place = opened(folder);
        visit_(found(named_file(argument, &listed(*place).files)));
    }

    // The configuration file of one folder, then what else it holds of note; true when it has
    // something under the configuration name. Only a folder named on the command line is
    // reported without one.
    bool add_folder(const std::filesystem::path& folder, Place& place, bool in_tree) {
        const std::string name(configuration_name);
        const FileServices& files = listed(place).files;
        const FolderListing* listing = files.listing();
        if (listing == nullptr) {
            const std::string where = shown_path(folder.empty() ? "." : folder);
            const TargetFile whole{files, "", escaped_text(where), where};
            // Named on the command line, the folder is still the place of its file: an opening
            // there (set, new, get) says itself why it cannot be reached.
            TargetFile file = in_tree ? whole : made_file(files, folder, name);
            visit_({std::move(file), place.fault_code, fault_line(whole, place.fault_code) + "; folder skipped", {}});
            return false;
        }
        const std::string stored = listing->find_file(name);
        const std::vector<std::string> spellings = listing->spellings(name);
        bool any = true;
        if (!stored.empty()) {
            visit_(found(made_file(files, folder, stored)));
        } else if (!spellings.empty()) {
            // Held by something else than a file: named, and refused by the opening as a file
            // of that kind is.
            visit_(found(made_file(files, folder, spellings.front())));
        } else if (!in_tree) {
            // The place where new makes the file, for the others a file not found.
            visit_(troubled(made_file(files, folder, name), fault::file_not_found));
            any = false;
        } else {
            any = false;
        }
        const std::string read = stored.empty() ? (spellings.empty() ? "" : spellings.front()) : stored;
        for (const std::string& other : spellings) {
            if (other == read) continue;
            Target left = found(made_file(files, folder, other));
            left.finding = {Finding::Kind::left_unread, shown_path(folder / utf8_path(read)), -1};
            visit_(left);
        }
        for (const std::string& leftover : listing->names_beginning(leftover_prefix)) {
            Target told = found(made_file(files, folder, leftover));
            told.finding = {Finding::Kind::leftover, "", files.age_of(leftover)};
            visit_(told);
        }
        return any;
    }

    // Depth first, each folder's folders in the order of their names: the order of the
    // paths, name by name. Only the folders from the root to where the walk is are held, each
    // opened from its parent when its turn comes.
    void add_tree(const std::filesystem::path& root, const std::shared_ptr<Place>& root_place,
                  const std::string& argument) {
        struct Level {
            std::filesystem::path folder;
            Place place;
            std::vector<std::string> folders;  // below it, still to be walked from `next`
            std::size_t next = 0;
        };
        const auto folders_of = [](const Place& place) {
            const FolderListing* listing = place.files.listing();
            return listing == nullptr ? std::vector<std::string>{} : listing->folders();
        };
        bool any = add_folder(root, *root_place, true);
        std::vector<Level> path;
        path.push_back({root, *root_place, folders_of(*root_place), 0});
        while (!path.empty()) {
            Level& top = path.back();
            if (top.next == top.folders.size()) {
                path.pop_back();
                continue;
            }
            const std::string& name = top.folders[top.next++];
            Level below{top.folder / utf8_path(name), Place{top.place.files.folder_below(name)}, {}, 0};
            any = add_folder(below.folder, below.place, true) || any;
            below.folders = folders_of(below.place);
            if (!below.folders.empty()) path.push_back(std::move(below));
        }
        if (any) return;
        const std::string given = argument.empty() ? "." : argument;
        Target none{{root_place->files, "", escaped_text(given), given}, fault::file_not_found, "", {}};
        none.trouble = none.file.shown + ": no " + std::string(configuration_name) + " in this folder or below";
        visit_(none);
    }

    TargetVisit visit_;
    // The folders named lately, the latest first.
    std::list<std::pair<std::string, std::shared_ptr<Place>>> kept_;
};

TargetWalk::TargetWalk(TargetVisit visit) : walker_(std::make_unique<Walker>(std::move(visit))) {}
TargetWalk::~TargetWalk() = default;
void TargetWalk::add(const TargetArgument& argument) { walker_->add(argument); }

std::vector<Target> resolve_targets(const std::vector<TargetArgument>& arguments) {
    std::vector<Target> targets;
    TargetWalk walk([&](const Target& target) { targets.push_back(target); });
    for (const TargetArgument& argument : arguments) walk.add(argument);
    return targets;
}

}  // namespace tlv
