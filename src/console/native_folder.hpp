// What each platform gives the folder listing: a folder's entries with what each one is, and
// the looks at a name that a listing cannot answer alone.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "console/folder_listing.hpp"

namespace tlv::native_folder {

// Every entry but "." and ".."; raises the fault of a folder that cannot be read.
std::vector<FolderEntry> read_entries(const std::filesystem::path& directory);
// Whether the link of that name in the folder leads to a file the find may match.
bool link_leads_to_file(const std::filesystem::path& directory, std::string_view name);
// Whether the path names a folder, following a link.
bool is_folder(const std::filesystem::path& path);

}  // namespace tlv::native_folder
