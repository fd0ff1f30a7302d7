// The folder listing's find: names grouped once by their folded letters, so that each name is
// answered without reading the folder again, and the choice among its spellings the editor's.
#include "system/folder_listing.hpp"

#include <algorithm>

#include "system/file_names.hpp"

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

FolderListing FolderListing::read(std::shared_ptr<const native_io::Folder> folder) {
    std::vector<FolderEntry> entries;
    if (const native_io::Error error = native_io::read_entries(*folder, entries)) native_io::raise_native_fault(error);
    return FolderListing(std::move(folder), std::move(entries));
}

FolderListing FolderListing::read(const std::filesystem::path& directory) {
    native_io::Error error = 0;
    native_io::FolderHandle opened = native_io::open_folder(directory, error);
    if (!opened) native_io::raise_native_fault(error);
    return read(std::shared_ptr<const native_io::Folder>(opened.release(), native_io::FolderCloser{}));
}

FolderListing::FolderListing(std::shared_ptr<const native_io::Folder> folder, std::vector<FolderEntry> entries)
    : folder_(std::move(folder)), entries_(std::move(entries)) {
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
        if (entry.kind == EntryKind::link && !native_io::link_leads_to_file(*folder_, entry.name)) continue;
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

std::vector<std::string> FolderListing::spellings(std::string_view name) const {
    std::vector<std::string> names;
    for (const FolderEntry& entry : entries_) {
        if (same_file_name(entry.name, name)) names.push_back(entry.name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> FolderListing::names_beginning(std::string_view prefix) const {
    std::vector<std::string> names;
    for (const FolderEntry& entry : entries_) {
        const bool file_like = entry.kind == EntryKind::file || entry.kind == EntryKind::other;
        if (file_like && entry.name.starts_with(prefix)) names.push_back(entry.name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace tlv
