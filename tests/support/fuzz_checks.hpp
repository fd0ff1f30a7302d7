// Invariants the fuzz targets hold the program to.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/text.hpp"
#include "console/screen_buffer.hpp"
#include "model/catalogue.hpp"
#include "model/program_state.hpp"
#include "support/screen_readers.hpp"

namespace tlv::fuzzing {

// A folder of the run's own in the temporary directory, removed when the run ends normally
// (libFuzzer's time is up); a crash leaves it, with the file of the input that crashed.
class ScratchDirectory {
public:
    explicit ScratchDirectory(const std::string& name)
        : path_(std::filesystem::temp_directory_path() / ("tlvfuzz-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Every value text has its parameter's form: decimal texts blanks, an optional minus and
// digits; hexadecimal four digits; never more than `width` characters (a loaded value far out
// of its bounds may have fewer). With `typed`, values came from the editor: exactly `width`
// characters (a password at most that many) and within their bounds.
inline void check_value_texts(const ProgramState& state, bool typed) {
    for (int p = 1; p <= parameter_count; ++p) {
        const Parameter& row = parameter(p);
        const std::string& text = state.value_text[p];
        const auto width = static_cast<std::size_t>(row.width);
        if (row.kind == Kind::text) {
            if (text.size() > width) __builtin_trap();
            continue;
        }
        if (text.empty() || text.size() > width || (typed && text.size() != width)) __builtin_trap();
        if (row.kind == Kind::hexadecimal) {
            if (text.size() != 4) __builtin_trap();
            for (char c : text) {
                if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) __builtin_trap();
            }
            if (typed && text_number("&h" + text) < 0) __builtin_trap();
            continue;
        }
        const auto start = text.find_first_not_of(' ');
        if (start == std::string::npos) __builtin_trap();
        for (std::size_t i = start; i < text.size(); ++i) {
            const char c = text[i];
            if (!((c >= '0' && c <= '9') || (c == '-' && i == start && i + 1 < text.size()))) __builtin_trap();
        }
        if (typed) {
            const auto value = text_number(text);
            if (value < row.minimum || value > row.maximum) __builtin_trap();
        }
    }
}

// Rows 1 and 25 hold what the program put there: the header and the title, or blanks.
inline void check_not_scrolled(const ScreenBuffer& screen, const ProgramState& state) {
    const std::string bottom = row_text(screen, 25);
    if (bottom.substr(9, state.title_text.size()) != state.title_text &&
        bottom != std::string(80, ' ')) {
        __builtin_trap();
    }
    const std::string top = row_text(screen, 1);
    if (top.substr(0, 7) != "Date : " && top.substr(0, 7) != std::string(7, ' ')) __builtin_trap();
}

}  // namespace tlv::fuzzing
