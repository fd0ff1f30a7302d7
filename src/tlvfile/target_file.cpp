// Splitting a file argument into its directory and its name.
#include "tlvfile/target_file.hpp"

#include "config_file/record_layout.hpp"

namespace tlv {

TargetFile target_file(const std::string& argument) {
    if (argument.empty()) {
        return {FileServices{"."}, std::string(configuration_name), std::string(configuration_name)};
    }
    const std::filesystem::path path(argument);
    const std::filesystem::path directory = path.parent_path().empty() ? "." : path.parent_path();
    const std::string name = path.filename().string();
    return {FileServices{directory}, name == "." || name == ".." ? "" : name, argument};
}

}  // namespace tlv
