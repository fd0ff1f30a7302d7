// A memory console with its state, and readers of what its cells show.
#pragma once

#include <string>

#include "console/console.hpp"
#include "console/memory_platform.hpp"
#include "model/program_state.hpp"

namespace tlv::testing {

struct MemoryScreen {
    explicit MemoryScreen(LocalTime start = {2025, 3, 7, 12, 0, 0, 0},
                          FileServices files = FileServices{})
        : platform(start), console(platform, std::move(files)) {
        console.clear_screen();
    }

    // The characters of a row from a column on.
    std::string text(int row, int column, int length) const {
        return console.screen().row_text(row).substr(static_cast<std::size_t>(column - 1),
                                                     static_cast<std::size_t>(length));
    }
    int attribute(int row, int column) const { return console.screen().cell(row, column).attribute; }
    int cursor_row() const { return console.screen().cursor_row(); }
    int cursor_column() const { return console.screen().cursor_column(); }
    // The whole screen as text, one line per row.
    std::string capture() const {
        std::string all;
        for (int row = 1; row <= 25; ++row) all += console.screen().row_text(row) + "\n";
        return all;
    }

    MemoryPlatform platform;
    Console console;
    ProgramState state;
};

}  // namespace tlv::testing
