// Naming a file from an argument.
#include "tlvfile/target_file.hpp"

#include <utility>

#include "config_file/record_layout.hpp"
#include "tlvfile/file_paths.hpp"
#include "tlvfile/text_escaping.hpp"

namespace tlv {

// Builds the target from the argument's text alone, so the file need not exist; an empty argument
// takes the configuration name throughout.
TargetFile named_file(const std::string& argument, FileServices files, Route route) {
    if (argument.empty()) {
        const std::string name(configuration_name);
        return {std::move(files), name, name, name, std::move(route)};
    }
    // For "a/b" this gives "b"; for "a/" it is already empty, as the last part is.
    const std::string name = utf8_text(utf8_path(argument).filename());
    return {std::move(files), name == "." || name == ".." ? "" : name, escaped_text(argument), argument,
            std::move(route)};
}

}  // namespace tlv
