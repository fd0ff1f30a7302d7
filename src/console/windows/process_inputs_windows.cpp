// The process's arguments and environment on Windows, read in UTF-16 from the system and
// given to the programs as UTF-8, so that no character is lost to the ANSI code page.
#include <windows.h>
#include <shellapi.h>

#include <memory>

#include "console/process_inputs.hpp"
#include "console/windows/utf16_text.hpp"

namespace tlv {

namespace {

struct FreeLocal {
    void operator()(LPWSTR* block) const { LocalFree(block); }
};

}  // namespace

std::vector<std::string> program_arguments(int argc, char** argv) {
    int count = 0;
    const std::unique_ptr<LPWSTR, FreeLocal> wide_arguments(CommandLineToArgvW(GetCommandLineW(), &count));
    // Without the system's split, the C runtime's is all there is.
    if (!wide_arguments || count != argc) return {argv, argv + argc};
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(narrow(wide_arguments.get()[i]));
    return arguments;
}

std::optional<std::string> environment_value(const char* name) {
    const std::wstring wide_name = wide(name);
    const DWORD size = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
    if (size == 0) return std::nullopt;  // not set (an empty value needs room for its end)
    std::wstring value(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(wide_name.c_str(), value.data(), size);
    if (length >= size) return std::nullopt;  // changed between the two calls
    value.resize(length);
    return narrow(value);
}

}  // namespace tlv
