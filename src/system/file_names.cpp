// The rules of a find's names, the same for the editor's find and for a folder's listing.
#include "system/file_names.hpp"

#include <algorithm>

namespace tlv {

bool same_file_name(std::string_view stored, std::string_view name) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return stored.size() == name.size() && std::equal(stored.begin(), stored.end(), name.begin(),
                                                      [&](char x, char y) { return lower(x) == lower(y); });
}

std::string first_of_matches(const std::vector<std::string>& matches, std::string_view name) {
    if (matches.empty()) return {};
    return *std::min_element(matches.begin(), matches.end(), [&](const std::string& a, const std::string& b) {
        if ((a == name) != (b == name)) return a == name;
        return a < b;
    });
}

}  // namespace tlv
