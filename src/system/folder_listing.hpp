// A folder's entries read once, from the folder held open: the case-insensitive find answered
// for any number of names from that one listing, and the folders in it for a walk of a tree.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "system/folder_entry.hpp"
#include "system/native_file_io.hpp"

namespace tlv {

class FolderListing {
public:
    // Reads the entries of the folder held, once; raises the fault of a folder that cannot be
    // read.
    static FolderListing read(std::shared_ptr<const native_io::Folder> folder);
    // The folder at the path, opened as the file services open it (a part at a time where
    // the path is too long to take whole), and read.
    static FolderListing read(const std::filesystem::path& directory);

    // The stored name of the first regular file matching `name` without regard to case, or
    // "": the file the editor's find takes, chosen among case variants as it chooses. A link
    // counts when it leads to a regular file.
    std::string find_file(std::string_view name) const;
    // The folders in it, links to folders left out, in the order of their names' bytes.
    std::vector<std::string> folders() const;
    // Every entry whose name is `name` without regard to case, whatever it holds, in the
    // order of their names' bytes: the spellings a find chooses among, and what else holds
    // the name.
    std::vector<std::string> spellings(std::string_view name) const;
    // The entries whose names begin with `prefix`, folders and links left out, in the order of
    // their names' bytes: files, hidden ones too (Wine hides every name with a leading dot).
    std::vector<std::string> names_beginning(std::string_view prefix) const;

private:
    FolderListing(std::shared_ptr<const native_io::Folder> folder, std::vector<FolderEntry> entries);

    std::shared_ptr<const native_io::Folder> folder_;
    std::vector<FolderEntry> entries_;
    // The entries that may be files, under their names with the letters folded: all the
    // spellings one name matches.
    std::unordered_map<std::string, std::vector<std::size_t>> candidates_;
};

}  // namespace tlv
