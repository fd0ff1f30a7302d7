// The size a terminal too small for the screen is asked to take, and the bytes that ask it.
#include <gtest/gtest.h>

#include "console/terminal/window_size.hpp"

namespace tlv {
namespace {

TEST(WindowSize, SmallTerminalsAreAskedForAtLeastEightyByTwentyFive) {
    struct Case {
        TerminalSize now;
        bool holds;
        std::string request;  // CSI 8 ; rows ; columns t
    };
    const Case cases[] = {
        {{24, 80}, false, "\x1b[8;25;80t"},   // the size most windows open at
        {{20, 60}, false, "\x1b[8;25;80t"},
        {{20, 100}, false, "\x1b[8;25;100t"}, // wide enough already: only the rows grow
        {{40, 70}, false, "\x1b[8;40;80t"},
        {{25, 80}, true, "\x1b[8;25;80t"},
        {{31, 100}, true, "\x1b[8;31;100t"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(holds_the_screen(c.now), c.holds) << c.now.rows << "x" << c.now.columns;
        EXPECT_EQ(resize_request(grown_to_hold_the_screen(c.now)), c.request) << c.now.rows << "x" << c.now.columns;
    }
}

TEST(WindowSize, TheOldSizeIsAskedBackWithTheSameOperation) {
    EXPECT_EQ(resize_request({24, 80}), "\x1b[8;24;80t");
    EXPECT_EQ(resize_request({10, 40}), "\x1b[8;10;40t");
}

}  // namespace
}  // namespace tlv
