// Resolving file, folder and tree arguments to the files to read, each folder listed once.
#include "tlvfile/targets.hpp"

#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

#include "config_file/record_layout.hpp"
#include "console/fault.hpp"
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
        const std::filesystem::path path = utf8_path(argument.text);
        if (argument.tree && argument.text.empty()) {
            add_tree(path, argument.text);
        } else if (argument.text.empty() || !names_a_folder(path)) {
            add_file(argument.text);
        } else if (argument.tree) {
            add_tree(path, argument.text);
        } else {
            add_folder(path, false);
        }
    }

    std::vector<Target> take() { return std::move(targets_); }

private:
    struct Listed {
        std::shared_ptr<const FolderListing> listing;  // none when the folder could not be read
        std::optional<FileServices> files;             // over the listing, the folder opened once
        int fault_code = 0;
    };

    // The folder's listing, read the first time any of its names is asked for; "" is here.
    const Listed& listing_of(const std::filesystem::path& folder) {
        const std::filesystem::path place_of = folder.empty() ? "." : folder;
        auto [place, added] = listings_.try_emplace(utf8_text(place_of));
        if (added) {
            try {
                place->second.listing = std::make_shared<const FolderListing>(read_(place_of));
                place->second.files.emplace(place->second.listing);
            } catch (const Fault& failure) {
                place->second.fault_code = failure.fault_code;
            }
        }
        return place->second;
    }

    void add_file(const std::string& argument) {
        // A folder that cannot be listed is left to the find of the opening, which says why.
        const Listed& listed = listing_of(argument.empty() ? "" : utf8_path(argument).parent_path());
        targets_.push_back(found(named_file(argument, listed.files ? &*listed.files : nullptr)));
    }

    // The configuration file of one folder; true when it has one. Only a folder named on
    // the command line is reported without one.
    bool add_folder(const std::filesystem::path& folder, bool in_tree) {
        const std::string name(configuration_name);
        const Listed& listed = listing_of(folder);
        if (!listed.listing) {
            const std::string place = shown_path(folder.empty() ? "." : folder);
            const TargetFile whole{FileServices{}, "", shown_text(place), place};
            // Named on the command line, the folder is still the place of its file: an opening
            // there (set, new, get) says itself why it cannot be reached.
            TargetFile file = in_tree ? whole : made_file(FileServices{folder.empty() ? "." : folder}, folder, name);
            targets_.push_back({std::move(file), listed.fault_code,
                                fault_line(whole, listed.fault_code) + "; folder skipped"});
            return false;
        }
        const FileServices& files = *listed.files;
        const std::string stored = listed.listing->find_file(name);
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

    // Depth first, each folder's names in order: the order of the paths, name by name.
    void add_tree(const std::filesystem::path& root, const std::string& argument) {
        bool found = false;
        std::vector<std::filesystem::path> pending{root};
        while (!pending.empty()) {
            const std::filesystem::path folder = std::move(pending.back());
            pending.pop_back();
            found = add_folder(folder, true) || found;
            const Listed& listed = listing_of(folder);
            if (!listed.listing) continue;
            const std::vector<std::string> below = listed.listing->folders();
            for (auto name = below.rbegin(); name != below.rend(); ++name) pending.push_back(folder / utf8_path(*name));
        }
        if (found) return;
        const std::string given = argument.empty() ? "." : argument;
        Target none{{FileServices{}, "", shown_text(given), given}, fault::file_not_found, ""};
        none.trouble = none.file.shown + ": no " + std::string(configuration_name) + " in this folder or below";
        targets_.push_back(std::move(none));
    }

    const ListingReader& read_;
    std::unordered_map<std::string, Listed> listings_;
    std::vector<Target> targets_;
};

}  // namespace

std::vector<Target> resolve_targets(const std::vector<TargetArgument>& arguments, const ListingReader& read) {
    Resolver resolver(read);
    for (const TargetArgument& argument : arguments) resolver.add(argument);
    return resolver.take();
}

}  // namespace tlv
