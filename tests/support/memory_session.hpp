// The one test harness: a memory console with the program state and the configuration file,
// every frame it presented, readers of what the cells show, and the key scripts the tests
// share.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config_file/configuration_file.hpp"
#include "console/console.hpp"
#include "model/program_state.hpp"
#include "support/key_printing.hpp"
#include "support/memory_platform.hpp"
#include "support/screen_readers.hpp"

namespace tlv::testing {

inline constexpr LocalTime test_start{2025, 3, 7, 12, 0, 0, 0};

struct MemorySession {
    explicit MemorySession(std::filesystem::path directory = ".", std::vector<std::string> arguments = {},
                           LocalTime start = test_start)
        : MemorySession(FileServices{std::move(directory)}, std::move(arguments), start) {}
    explicit MemorySession(FileServices files, std::vector<std::string> arguments = {}, LocalTime start = test_start)
        : platform(start), console(platform, std::move(arguments)), configuration(std::move(files)) {
        // Keeps the screen as it stood at each frame the program presented.
        platform.on_present = [this](const ScreenBuffer& screen) { frames.push_back(screen); };
        console.clear_screen();
    }
    explicit MemorySession(LocalTime start) : MemorySession(".", {}, start) {}
    MemorySession(const MemorySession&) = delete;
    MemorySession& operator=(const MemorySession&) = delete;

    // The characters of a row from a column on.
    std::string text(int row, int column, int length) const {
        return row_text(console.screen(), row).substr(static_cast<std::size_t>(column - 1),
                                                     static_cast<std::size_t>(length));
    }
    int attribute(int row, int column) const { return console.screen().cell(row, column).attribute; }
    int cursor_row() const { return console.screen().cursor_row(); }
    int cursor_column() const { return console.screen().cursor_column(); }
    // The whole screen as text, one line per row.
    std::string capture() const {
        std::string all;
        for (int row = 1; row <= ScreenBuffer::rows; ++row) all += row_text(console.screen(), row) + "\n";
        return all;
    }
    // The last frame presented that shows the text at the place.
    std::optional<ScreenBuffer> frame_showing(int row, int column, const std::string& wanted) const {
        for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
            if (row_text(*it, row).substr(static_cast<std::size_t>(column - 1), wanted.size()) == wanted) return *it;
        }
        return std::nullopt;
    }
    // How many times the message line came up with the fault's message.
    int times_shown(int fault_code) const {
        const std::string line = "MISTAKE - An error No  " + std::to_string(fault_code) + "/ 0 - press <ESC> ";
        int count = 0;
        bool showing = false;
        for (const auto& frame : frames) {
            const bool now = row_text(frame, 24).substr(0, line.size()) == line;
            if (now && !showing) ++count;
            showing = now;
        }
        return count;
    }

    // Five Enters (the first after `first_delay_ms`, so that a frame without a message line
    // can lie between two messages) and the answer to the save question.
    void walk_and_answer(const std::string& answer, std::int64_t first_delay_ms = 0) {
        platform.press(key::enter, first_delay_ms);
        for (int i = 1; i < listed_without_switch; ++i) platform.press(key::enter);
        platform.type(answer);
    }
    // Esc for the message line, a moment after it shows, so that the frame with it is seen.
    void acknowledge() { platform.press(key::esc, 50); }

    MemoryPlatform platform;
    Console console;
    ProgramState state;
    ConfigurationFile configuration;
    std::vector<ScreenBuffer> frames;
};

}  // namespace tlv::testing
