// UTF-8, the programs' text, to and from UTF-16, the text of the Windows API.
#pragma once

#include <string>
#include <string_view>

namespace tlv {

std::wstring wide(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

}  // namespace tlv
