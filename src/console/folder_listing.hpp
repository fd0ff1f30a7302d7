// A folder's entries read once: the case-insensitive find answered for any number of names
// from that one listing, and the folders in it for a walk of a tree.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tlv {

// What an entry is, as the listing tells it, without following a link.
enum class EntryKind { file, folder, link, other };

struct FolderEntry {
    std::string name;  // as stored, UTF-8
    EntryKind kind;
};

class FolderListing {
public:
    // Reads the folder's entries once; raises the fault of a folder that cannot be read.
    static FolderListing read(const std::filesystem::path& directory);

    FolderListing(std::filesystem::path directory, std::vector<FolderEntry> entries);

    const std::filesystem::path& directory() const { return directory_; }
    // The stored name of the first regular file matching `name` without regard to case, or
    // "": the file the editor's find takes, chosen among case variants as it chooses. A link
    // counts when it leads to a regular file.
    std::string find_file(std::string_view name) const;
    // The folders in it, links to folders left out, in the order of their names' bytes.
    std::vector<std::string> folders() const;

private:
    std::filesystem::path directory_;
    std::vector<FolderEntry> entries_;
    // The entries that may be files, under their names with the letters folded: all the
    // spellings one name matches.
    std::unordered_map<std::string, std::vector<std::size_t>> candidates_;
};

// Whether the path names a folder, a link to one followed.
bool names_a_folder(const std::filesystem::path& path);

}  // namespace tlv
