// What one folder gives a walk.
#include "tlvfile/folder_targets.hpp"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/fault.hpp"
#include "config_file/record_layout.hpp"
#include "system/folder_listing.hpp"
#include "tlvfile/file_paths.hpp"
#include "tlvfile/stored_values.hpp"
#include "base/text_escaping.hpp"

namespace tlv {

namespace {

// The private names a new file has before it takes its own (see the openings of new).
constexpr std::string_view leftover_prefix = ".tlv-new.";

// A file of the folder: named by its path in messages and in JSON.
TargetFile made_file(const ReachedFolder& folder, const std::string& name) {
    const std::string path = shown_path(folder.path / utf8_path(name));
    return {folder.files, name, escaped_text(path), path, folder.route};
}

}  // namespace

bool add_folder_targets(const ReachedFolder& folder, bool in_tree, std::vector<Target>& targets) {
    const std::string name(configuration_name);
    const FolderListing* listing = folder.files.listing();
    if (listing == nullptr) {
        const std::string where = shown_path(folder.path.empty() ? "." : folder.path);
        const TargetFile whole{folder.files, "", escaped_text(where), where, folder.route};
        // Named on the command line, the folder is still the place of its file: an opening
        // there (set, new, get) says itself why it cannot be reached.
        TargetFile file = in_tree ? whole : made_file(folder, name);
        targets.push_back(NoFile{std::move(file), folder.fault, fault_line(whole, folder.fault) + "; folder skipped"});
        return false;
    }
    const std::string stored = listing->find_file(name);
    const std::vector<std::string> spellings = listing->spellings(name);
    // Held by something else than a file, the name is still named, and refused by the
    // opening as a file of that kind is.
    const std::string read = stored.empty() ? (spellings.empty() ? "" : spellings.front()) : stored;
    if (!read.empty()) {
        targets.push_back(FoundFile{made_file(folder, read)});
    } else if (!in_tree) {
        // The place where new makes the file, for the others a file not found.
        TargetFile missing = made_file(folder, name);
        std::string line = fault_line(missing, fault::file_not_found);
        targets.push_back(NoFile{std::move(missing), fault::file_not_found, std::move(line)});
    }
    for (const std::string& other : spellings) {
        if (other == read) continue;
        const Finding unread{Finding::Kind::left_unread, shown_path(folder.path / utf8_path(read)), -1};
        targets.push_back(FoundFinding{made_file(folder, other), unread});
    }
    for (const std::string& leftover : listing->names_beginning(leftover_prefix)) {
        const Finding left{Finding::Kind::leftover, "", folder.files.age_of(leftover)};
        targets.push_back(FoundFinding{made_file(folder, leftover), left});
    }
    return !read.empty();
}

}  // namespace tlv
