// Splitting file arguments into their directories and names; the one door from the command
// line to the resolution of targets.
#include "tlvfile/target_file.hpp"

#include "config_file/record_layout.hpp"
#include "console/process_inputs.hpp"
#include "tlvfile/shown_text.hpp"
#include "tlvfile/targets.hpp"

namespace tlv {

std::filesystem::path utf8_path(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string utf8_text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string shown_path(std::filesystem::path path) { return utf8_text(path.make_preferred()); }

TargetFile named_file(const std::string& argument, const FileServices* files) {
    if (argument.empty()) {
        return {files ? *files : FileServices{"."}, std::string(configuration_name), std::string(configuration_name),
                std::string(configuration_name)};
    }
    const std::filesystem::path path = utf8_path(argument);
    const std::filesystem::path directory = path.parent_path().empty() ? "." : path.parent_path();
    const std::string name = utf8_text(path.filename());
    return {files ? *files : FileServices{directory}, name == "." || name == ".." ? "" : name, shown_text(argument),
            argument};
}

TargetFile target_file(const std::string& argument) {
    return std::move(resolve_targets({TargetArgument{argument, false}}).front().file);
}

std::vector<Target> targets_of(const std::vector<std::string>& arguments, bool recursive) {
    std::vector<TargetArgument> resolved;
    for (const std::string& argument : arguments) {
        for (std::string& file : wildcard_matches(argument)) resolved.push_back({std::move(file), recursive});
    }
    if (arguments.empty()) resolved.push_back({"", recursive});
    return resolve_targets(resolved);
}

}  // namespace tlv
