// Paths from and to the UTF-8 text of arguments and messages, on every system alike.
#pragma once

#include <filesystem>
#include <string>

namespace tlv {

// Arguments are UTF-8 on every system; a path made from a plain string would be read in the
// ANSI code page on Windows.
std::filesystem::path utf8_path(const std::string& text);
std::string utf8_text(const std::filesystem::path& path);
// A path made here (not given), for messages and JSON: in the system's own separators.
std::string shown_path(std::filesystem::path path);

}  // namespace tlv
