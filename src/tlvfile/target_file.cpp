// Splitting a file argument into its directory and its name.
#include "tlvfile/target_file.hpp"

#include "config_file/record_layout.hpp"

namespace tlv {

namespace {

// Arguments are UTF-8 on every system; a path made from a plain string would be read in the
// ANSI code page on Windows.
std::filesystem::path utf8_path(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string utf8_text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

TargetFile target_file(const std::string& argument) {
    if (argument.empty()) {
        return {FileServices{"."}, std::string(configuration_name), std::string(configuration_name)};
    }
    const std::filesystem::path path = utf8_path(argument);
    const std::filesystem::path directory = path.parent_path().empty() ? "." : path.parent_path();
    const std::string name = utf8_text(path.filename());
    return {FileServices{directory}, name == "." || name == ".." ? "" : name, argument};
}

}  // namespace tlv
