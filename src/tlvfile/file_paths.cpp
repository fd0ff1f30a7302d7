// Paths from and to UTF-8 text.
#include "tlvfile/file_paths.hpp"

namespace tlv {

std::filesystem::path utf8_path(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string utf8_text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string shown_path(std::filesystem::path path) { return utf8_text(path.make_preferred()); }

}  // namespace tlv
