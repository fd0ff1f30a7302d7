// How often the walk of targets read each folder: every reading of a folder makes a listing
// of its own, which the targets of that folder share, so the listings behind the targets
// count the readings.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tlvfile/target.hpp"

namespace tlv::testing {

// The readings of each folder (its path as the targets name it) behind the targets.
inline std::map<std::string, int> listing_readings(const std::vector<Target>& targets) {
    std::map<std::string, std::set<const FolderListing*>> listings;
    for (const Target& target : targets) {
        const TargetFile& file = file_of(target);
        if (file.files.listing() == nullptr) continue;
        listings[std::filesystem::path(file.given).parent_path().generic_string()].insert(file.files.listing());
    }
    std::map<std::string, int> readings;
    for (const auto& [folder, read] : listings) readings[folder] = static_cast<int>(read.size());
    return readings;
}

}  // namespace tlv::testing
