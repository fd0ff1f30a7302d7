// Splitting file arguments into their directories and names; the one door from the command
// line to the resolution of targets.
#include "tlvfile/target_file.hpp"

#include <fstream>

#include "base/text_escaping.hpp"
#include "config_file/record_layout.hpp"
#include "system/process_inputs.hpp"
#include "tlvfile/exit_status.hpp"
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
    return {files ? *files : FileServices{directory}, name == "." || name == ".." ? "" : name, escaped_text(argument),
            argument};
}

TargetFile target_file(const std::string& argument) {
    return std::move(resolve_targets({TargetArgument{argument, false}}).front().file);
}

int finding_status(const Finding& finding) {
    return finding.kind == Finding::Kind::left_unread ? exit_status::broken : exit_status::done;
}

std::string finding_text(const Finding& finding) {
    switch (finding.kind) {
        case Finding::Kind::left_unread:
            return "another spelling of " + std::string(configuration_name) + " in its folder, not read (" +
                   escaped_text(finding.read) + " was read)";
        case Finding::Kind::leftover:
            return "left by a tlvfile new that was ended before it named its file" +
                   (finding.age_seconds < 0 ? std::string() : ", " + std::to_string(finding.age_seconds) + " seconds old") +
                   "; safe to remove";
        case Finding::Kind::none: break;
    }
    return "";
}

bool several_targets(const TargetSelection& selection) {
    if (selection.recursive || !selection.files0_from.empty()) return true;
    std::size_t count = 0;
    for (const std::string& argument : selection.files) count += wildcard_matches(argument).size();
    return count > 1;
}

int for_each_target(const TargetSelection& selection, std::istream& in, std::ostream& err,
                    const std::function<void(const Target&)>& visit) {
    TargetWalk walk(visit);
    if (selection.files0_from.empty()) {
        for (const std::string& argument : selection.files) {
            for (std::string& file : wildcard_matches(argument)) walk.add({std::move(file), selection.recursive});
        }
        if (selection.files.empty()) walk.add({"", selection.recursive});
        return exit_status::done;
    }
    // Each name as it is read, exactly as given: no wildcard, no escape.
    std::ifstream file;
    const bool standard_input = selection.files0_from == "-";
    if (!standard_input) file.open(utf8_path(selection.files0_from), std::ios::binary);
    std::istream& names = standard_input ? in : file;
    const std::string source = standard_input ? "standard input" : escaped_text(selection.files0_from);
    if (!names) {
        err << "tlvfile: " << source << ": cannot be opened\n";
        return exit_status::trouble;
    }
    int status = exit_status::done;
    std::string name;
    while (std::getline(names, name, '\0')) {
        if (name.empty()) {
            err << "tlvfile: " << source << ": an empty file name names no file\n";
            status = exit_status::trouble;
            continue;
        }
        walk.add({name, selection.recursive});
    }
    if (names.bad()) {
        err << "tlvfile: " << source << ": could not be read to its end\n";
        status = exit_status::trouble;
    }
    return status;
}

}  // namespace tlv
