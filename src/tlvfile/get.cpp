// Printing the values of parameters, file by file as each is read.
#include "tlvfile/get.hpp"

#include <filesystem>
#include <optional>
#include <system_error>

#include "base/text_escaping.hpp"
#include "tlvfile/assignments.hpp"
#include "tlvfile/exit_status.hpp"
#include "tlvfile/file_paths.hpp"
#include "tlvfile/target_reading.hpp"
#include "tlvfile/targets.hpp"

namespace tlv {

namespace {

// What a name that is no parameter's names on disk, if anything: get's files come with -f.
std::string_view place_named(const std::string& name) {
    const std::filesystem::path path = utf8_path(name);
    std::error_code ignored;
    if (std::filesystem::is_directory(std::filesystem::status(path, ignored))) return "a folder";
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored)) ? "a file" : "";
}

// The parameters named, in the order named; none for all sixteen. Nothing when a name names
// no parameter: a usage error, said on err.
std::optional<std::vector<int>> wanted_parameters(const std::vector<std::string>& names, std::ostream& err) {
    std::vector<int> wanted;
    for (const std::string& name : names) {
        const int p = parameter_named(name);
        if (p == 0) {
            const std::string_view place = place_named(name);
            if (!place.empty()) {
                err << "tlvfile: " << escaped_text(name) << ": " << place
                    << ", not a parameter's name; a file or folder is given with -f\n";
                return std::nullopt;
            }
            err << "tlvfile: " << escaped_text(name) << ": no parameter is named so\n";
            return std::nullopt;
        }
        wanted.push_back(p);
    }
    for (int p = 1; names.empty() && p <= parameter_count; ++p) wanted.push_back(p);
    return wanted;
}

}  // namespace

int run_get(const GetRequest& request, std::istream& in, std::ostream& out, std::ostream& err) {
    const std::optional<std::vector<int>> wanted = wanted_parameters(request.names, err);
    if (!wanted) return exit_status::usage_error;
    const bool all = request.names.empty();
    const std::unique_ptr<ReadReport> report = read_report(request.read, several_targets(request.read.targets), out, err);
    return read_each_target(request.read.targets, request.read.workers, in, report->writer(), [&](const TargetRead& read, ToldText& told) {
        if (!said_without_values(*report, told, read)) report->picked(told, read.file, *read.stored, *wanted, all);
        return exit_status::done;
    });
}

}  // namespace tlv
