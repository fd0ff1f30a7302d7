// Splitting a file argument into its directory and its name; a folder stands for the
// configuration file in it.
#include "tlvfile/target_file.hpp"

#include "config_file/record_layout.hpp"
#include "console/folder_listing.hpp"

namespace tlv {

std::filesystem::path utf8_path(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string utf8_text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string shown_path(std::filesystem::path path) { return utf8_text(path.make_preferred()); }

TargetFile target_file(const std::string& argument) {
    const std::filesystem::path path = utf8_path(argument);
    // Found in the folder as the editor finds it, and named in messages by its folder.
    if (!argument.empty() && names_a_folder(path)) {
        return {FileServices{path}, std::string(configuration_name), shown_path(path / configuration_name)};
    }
    return named_file(argument);
}

TargetFile named_file(const std::string& argument) {
    if (argument.empty()) {
        return {FileServices{"."}, std::string(configuration_name), std::string(configuration_name)};
    }
    const std::filesystem::path path = utf8_path(argument);
    const std::filesystem::path directory = path.parent_path().empty() ? "." : path.parent_path();
    const std::string name = utf8_text(path.filename());
    return {FileServices{directory}, name == "." || name == ".." ? "" : name, argument};
}

}  // namespace tlv
