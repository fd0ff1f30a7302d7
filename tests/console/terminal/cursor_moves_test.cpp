// The cheapest cursor move between two places, checked on a table, and each move checked in
// a terminal model to land where it should.
#include <gtest/gtest.h>

#include "console/terminal/cursor_moves.hpp"
#include "support/terminal_model.hpp"

namespace tlv {
namespace {

TEST(CursorMoves, TheShortestMoveThatLandsOnTheCell) {
    struct Case {
        TerminalPlace from;
        TerminalPlace to;
        std::string bytes;
    };
    const Case cases[] = {
        {{}, {1, 1}, "\x1b[H"},                  // not known: absolute, defaults left out
        {{}, {7, 1}, "\x1b[7H"},
        {{}, {23, 12}, "\x1b[23;12H"},
        {{5, 5}, {5, 5}, ""},
        {{4, 2}, {4, 10}, "\x1b[8C"},            // forward on the row
        {{4, 9}, {4, 10}, "\x1b[C"},
        {{4, 24}, {4, 35}, "\x1b[11C"},
        {{4, 2}, {4, 79}, "\x1b[77C"},
        {{4, 70}, {4, 79}, "\x1b[9C"},
        {{4, 40}, {4, 1}, "\r"},                 // back to the first column
        {{1, 13}, {1, 11}, "\b\b"},              // a few columns back
        {{1, 13}, {1, 8}, "\x1b[5D"},
        {{1, 70}, {1, 3}, "\x1b[3G"},
        {{3, 80}, {4, 1}, "\r\n"},               // the next row's first column
        {{3, 80}, {4, 2}, "\r\n\x1b[C"},
        {{16, 79}, {17, 35}, "\r\n\x1b[34C"},
        {{10, 12}, {11, 12}, "\x1b[B"},          // straight down and up
        {{10, 12}, {3, 12}, "\x1b[7A"},
        {{23, 24}, {1, 76}, "\x1b[1;76H"},       // far: absolute
        {{1, 77}, {23, 24}, "\x1b[23;24H"},
        {{12, 30}, {14, 1}, "\x1b[14H"},
    };
    for (const Case& c : cases) {
        const std::string bytes = cursor_move(c.from, c.to);
        EXPECT_EQ(bytes, c.bytes) << "from (" << c.from.row << "," << c.from.column << ") to (" << c.to.row << ","
                                  << c.to.column << ")";
        testing::TerminalModel terminal(false);
        if (c.from.known()) terminal.feed("\x1b[" + std::to_string(c.from.row) + ";" + std::to_string(c.from.column) + "H");
        terminal.feed(bytes);
        EXPECT_EQ(terminal.faults(), "");
        if (c.from.known() || !bytes.empty()) {
            EXPECT_EQ(terminal.cursor_row(), c.to.row) << ::testing::PrintToString(bytes);
            EXPECT_EQ(terminal.cursor_column(), c.to.column) << ::testing::PrintToString(bytes);
        }
    }
}

}  // namespace
}  // namespace tlv
