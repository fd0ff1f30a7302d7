// Resolving file, folder and tree arguments to the files to read, each folder listed once.
#include "tlvfile/targets.hpp"

#include <memory>
#include <unordered_map>
#include <utility>

#include "config_file/record_layout.hpp"
#include "console/fault.hpp"
#include "tlvfile/stored_values.hpp"

namespace tlv {

namespace {

// An argument that gave no file, and the line that says why.
Target troubled(std::string line) { return {TargetFile{FileServices{}, "", ""}, std::move(line)}; }

// The line of a file that could not be read, for a name no file stands behind.
std::string fault_text(const std::string& shown, int fault_code) {
    return fault_line(TargetFile{FileServices{}, "", shown}, fault_code);
}

class Resolver {
public:
    explicit Resolver(const ListingReader& read) : read_(read) {}

    void add(const TargetArgument& argument) {
        const std::filesystem::path path = utf8_path(argument.text);
        if (argument.text.empty() || !names_a_folder(path)) {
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
        int fault_code = 0;
    };

    // The folder's listing, read the first time any of its names is asked for.
    const Listed& listing_of(const std::filesystem::path& folder) {
        auto [place, added] = listings_.try_emplace(utf8_text(folder));
        if (added) {
            try {
                place->second.listing = std::make_shared<const FolderListing>(read_(folder));
            } catch (const Fault& failure) {
                place->second.fault_code = failure.fault_code;
            }
        }
        return place->second;
    }

    void add_file(const std::string& argument) {
        TargetFile target = named_file(argument);
        if (target.name.empty()) {
            targets_.push_back({std::move(target), ""});
            return;
        }
        const std::filesystem::path folder = argument.empty() ? std::filesystem::path() : utf8_path(argument).parent_path();
        const Listed& listed = listing_of(folder.empty() ? "." : folder);
        // A folder that cannot be listed is left to the find of the opening, which says why.
        if (listed.listing) target.files = FileServices{listed.listing};
        targets_.push_back({std::move(target), ""});
    }

    // The configuration file of one folder; true when it has one. Only a folder named on
    // the command line is reported without one.
    bool add_folder(const std::filesystem::path& folder, bool in_tree) {
        const Listed& listed = listing_of(folder);
        if (!listed.listing) {
            targets_.push_back(troubled(fault_text(shown_path(folder), listed.fault_code) + "; folder skipped"));
            return false;
        }
        const FileServices files{listed.listing};
        const std::string stored = listed.listing->find_file(configuration_name);
        if (!stored.empty()) {
            targets_.push_back({{files, stored, shown_path(folder / stored)}, ""});
            return true;
        }
        if (in_tree) return false;
        // A name held by something else than a file is refused by the opening, as for a file.
        const std::string shown = shown_path(folder / configuration_name);
        if (files.name_taken(configuration_name)) {
            targets_.push_back({{files, std::string(configuration_name), shown}, ""});
            return true;
        }
        targets_.push_back(troubled(fault_text(shown, fault::file_not_found)));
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
            for (auto name = below.rbegin(); name != below.rend(); ++name) pending.push_back(folder / *name);
        }
        if (!found) {
            targets_.push_back(troubled(argument + ": no " + std::string(configuration_name) + " in this folder or below"));
        }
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
