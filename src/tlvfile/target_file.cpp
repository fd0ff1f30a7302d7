// Splitting file arguments into their directories and names.
#include "tlvfile/target_file.hpp"

#include "config_file/record_layout.hpp"
#include "console/process_inputs.hpp"
#include "tlvfile/shown_text.hpp"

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
        return {FileServices{"."}, std::string(configuration_name), std::string(configuration_name),
                std::string(configuration_name)};
    }
    const std::filesystem::path path = utf8_path(argument);
    const std::filesystem::path directory = path.parent_path().empty() ? "." : path.parent_path();
    const std::string name = utf8_text(path.filename());
    return {FileServices{directory}, name == "." || name == ".." ? "" : name, shown_text(argument), argument};
}

std::vector<TargetFile> targets_of(const std::vector<std::string>& arguments) {
    std::vector<TargetFile> targets;
    for (const std::string& argument : arguments) {
        for (const std::string& file : wildcard_matches(argument)) targets.push_back(target_file(file));
    }
    if (arguments.empty()) targets.push_back(target_file(""));
    return targets;
}

}  // namespace tlv
