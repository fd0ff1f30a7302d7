// The process's arguments and environment on Windows, read in UTF-16 from the system and
// given to the programs as UTF-8, so that no character is lost to the ANSI code page.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <memory>

#include "system/process_inputs.hpp"
#include "system/windows/utf16_text.hpp"

namespace tlv {

namespace {

struct FreeLocal {
    void operator()(LPWSTR* block) const { LocalFree(block); }
};

// The search is ended however the loop leaves it.
struct Search {
    HANDLE handle;
    ~Search() { FindClose(handle); }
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

std::vector<std::string> wildcard_matches(const std::string& argument) {
    // Only the last part matches: the folder before it is taken as given, and kept as given.
    const std::size_t folder_end = argument.find_last_of("\\/:");
    const std::size_t last_part = folder_end == std::string::npos ? 0 : folder_end + 1;
    if (argument.find_first_of("*?", last_part) == std::string::npos) return {argument};
    WIN32_FIND_DATAW entry{};
    const HANDLE first = FindFirstFileW(wide(argument).c_str(), &entry);
    if (first == INVALID_HANDLE_VALUE) return {argument};
    const Search search{first};
    const std::string folder = argument.substr(0, last_part);
    std::vector<std::string> matches;
    do {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        matches.push_back(folder + narrow(name));
    } while (FindNextFileW(search.handle, &entry));
    if (matches.empty()) return {argument};
    std::sort(matches.begin(), matches.end());
    return matches;
}

bool standard_input_is_terminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

long long read_standard_input(char* data, std::size_t size) {
    DWORD got = 0;
    const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 20));
    if (ReadFile(GetStdHandle(STD_INPUT_HANDLE), data, asked, &got, nullptr)) return got;
    // The writing end of a pipe closed: its end.
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
}

}  // namespace tlv
