// The folder listing's find: names grouped once by their folded letters, so that each name is
// answered without reading the folder again, and the choice among its spellings the editor's.
#include "console/folder_listing.hpp"

#include <algorithm>

#include "console/native_folder.hpp"
#include "console/record_file.hpp"

namespace tlv {

namespace {

// The name with its 26 letters in lower case: two names match without regard to case exactly
// when these are equal.
std::string folded(std::string_view name) {
    std::string text(name);
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace

FolderListing FolderListing::read(const std::filesystem::path& directory) {
    return FolderListing(directory, native_folder::read_entries(directory));
}

FolderListing::FolderListing(std::filesystem::path directory, std::vector<FolderEntry> entries)
    : directory_(std::move(directory)), entries_(std::move(entries)) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const EntryKind kind = entries_[i].kind;
        if (kind == EntryKind::file || kind == EntryKind::link) candidates_[folded(entries_[i].name)].push_back(i);
    }
}

std::string FolderListing::find_file(std::string_view name) const {
    const auto found = candidates_.find(folded(name));
    if (found == candidates_.end()) return {};
    std::vector<std::string> matches;
    for (const std::size_t i : found->second) {
        const FolderEntry& entry = entries_[i];
        if (!same_file_name(entry.name, name)) continue;
        // Only the few spellings of this one name are looked at further.
        if (entry.kind == EntryKind::link && !native_folder::link_leads_to_file(directory_, entry.name)) continue;
        matches.push_back(entry.name);
    }
    return first_of_matches(matches, name);
}

std::vector<std::string> FolderListing::folders() const {
    std::vector<std::string> names;
    for (const FolderEntry& entry : entries_) {
        if (entry.kind == EntryKind::folder) names.push_back(entry.name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool names_a_folder(const std::filesystem::path& path) { return native_folder::is_folder(path); }

}  // namespace tlv
