// The terminal layer on the wire, in a pseudo-terminal: the size request and its restore on
// every way out, the bytes of the first screen and what they show, the Esc delay against a
// split sequence, output to a terminal left non-blocking, and one repaint for a burst of
// resizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "support/child_process.hpp"
#include "support/keys_together.hpp"
#include "support/pseudo_terminal.hpp"
#include "support/reachable_copy.hpp"
#include "support/temp_dir.hpp"
#include "support/terminal_model.hpp"

namespace tlv {
namespace {

using testing::PseudoTerminal;
using testing::sleep_ms;

// What every way out ends with: the program's screen cleared in the default colours, the
// character set, cursor and autowrap as a shell expects them, the shell's screen back.
const std::string given_back = "\x1b[0m\x1b[H\x1b[2J\x1b(B\x1b[?25h\x1b[?7h\x1b[?1049l";

bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Window operations that ask for a size: CSI 8 ; rows ; columns t.
std::size_t resize_requests(const std::string& text) {
    static const std::regex request("\x1b\\[8;[0-9]+;[0-9]+t");
    return static_cast<std::size_t>(std::distance(std::sregex_iterator(text.begin(), text.end(), request), std::sregex_iterator()));
}

// The program's ways out, each taken in a terminal of the given size.
enum class WayOut { the_end, ctrl_c, sigterm, sighup, crash };

std::string run_and_leave(WayOut way, int rows, bool terminal_grows) {
    testing::TempDir dir;
    PseudoTerminal terminal({{TLVCONFIG_PATH}, {}, rows, 80, dir.path().string(), {}});
    const std::string request = "\x1b[8;25;80t";
    if (rows < 25) {
        EXPECT_TRUE(terminal.read_until(request, 10'000)) << "no size request";
        if (terminal_grows) terminal.resize(25, 80);  // as a terminal that honours it does
    }
    if (rows >= 25 || terminal_grows) {
        EXPECT_TRUE(terminal.read_until("Enter SYSTEM password", 10'000));
    } else {
        EXPECT_TRUE(terminal.read_until("needs a terminal of 80 x 25", 10'000));
    }
    switch (way) {
        case WayOut::the_end:
            terminal.send("\r\r\r\r\r");
            EXPECT_TRUE(terminal.read_until("Do you wish to save", 10'000) || !terminal_grows);
            terminal.send("n");
            break;
        case WayOut::ctrl_c: terminal.send("\x03"); break;
        case WayOut::sigterm: ::kill(terminal.pid(), SIGTERM); break;
        case WayOut::sighup: ::kill(terminal.pid(), SIGHUP); break;
        case WayOut::crash: ::kill(terminal.pid(), SIGSEGV); break;
    }
    EXPECT_NE(terminal.wait_for_exit(10'000), -1) << "the program did not end";
    return terminal.output();
}

TEST(PseudoTerminal, SmallTerminalIsAskedToGrowAndItsSizeAskedBackOnEveryWayOut) {
    const std::pair<WayOut, const char*> ways[] = {
        {WayOut::the_end, "the end"}, {WayOut::ctrl_c, "Ctrl+C"}, {WayOut::sigterm, "SIGTERM"},
        {WayOut::sighup, "SIGHUP"},   {WayOut::crash, "SIGSEGV"},
    };
    for (const auto& [way, what] : ways) {
        const std::string output = run_and_leave(way, 24, true);
        EXPECT_EQ(count(output, "\x1b[8;25;80t"), 1u) << what;
        EXPECT_EQ(resize_requests(output), 2u) << what << ": the request and its restore";
        EXPECT_TRUE(ends_with(output, given_back + "\x1b[8;24;80t")) << what << ": ends with "
            << ::testing::PrintToString(output.substr(output.size() > 60 ? output.size() - 60 : 0));
    }
}

TEST(PseudoTerminal, OldSizeIsNotAskedBackWhenNothingChanged) {
    // A terminal that ignores the request keeps its size; one big enough is never asked.
    const std::string refused = run_and_leave(WayOut::sigterm, 24, false);
    EXPECT_EQ(count(refused, "\x1b[8;25;80t"), 1u);
    EXPECT_EQ(resize_requests(refused), 1u);
    EXPECT_TRUE(ends_with(refused, given_back)) << ::testing::PrintToString(refused.substr(refused.size() - 40));
    const std::string big_enough = run_and_leave(WayOut::sigterm, 25, false);
    EXPECT_EQ(resize_requests(big_enough), 0u);
    EXPECT_TRUE(ends_with(big_enough, given_back));
}

// Everything the program writes from its start on a new file until it waits at the first
// prompt: the frame that shows the prompt ends by showing the cursor.
std::string first_screen(const std::vector<std::string>& arguments, const std::string& term) {
    testing::TempDir dir;
    std::vector<std::string> argv{TLVCONFIG_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    PseudoTerminal terminal({argv, {{"TERM", term}}, 25, 80, dir.path().string(), {}});
    const std::string prompt = "Enter SYSTEM password";
    const std::string cursor_shown = "\x1b[?25h";
    EXPECT_TRUE(terminal.read_until(prompt, 10'000)) << term << ": no prompt";
    const std::size_t at = terminal.output().find(prompt);
    EXPECT_TRUE(terminal.read_until(cursor_shown, 10'000, at)) << term << ": the frame does not end";
    const std::size_t end = terminal.output().find(cursor_shown, at);
    return end == std::string::npos ? terminal.output() : terminal.output().substr(0, end + cursor_shown.size());
}

TEST(PseudoTerminal, FirstScreenOnANewFileCostsAtMostItsFloor) {
    // An 80 x 25 xterm-256color, which erases in the background colour set: the clear leaves
    // the black and the blanks on it are not written again.
    const std::string five = first_screen({}, "xterm-256color");
    const std::string sixteen = first_screen({"/E"}, "xterm-256color");
    EXPECT_LE(five.size(), 1950u) << "the first screen without /E";
    EXPECT_LE(sixteen.size(), 2450u) << "the first screen with /E";
    EXPECT_EQ(count(five, "\x1b[2J"), 1u) << "one clear";
    EXPECT_EQ(count(sixteen, "\x1b[2J"), 1u) << "one clear";
}

TEST(PseudoTerminal, FirstScreenShowsTheSameCellsWhetherTheBlanksAreLeftToTheClearOrWritten) {
    // xterm erases in the background set and is sent the cells that are not blank on black;
    // screen erases in its own default background and is sent every cell. Both must show
    // every cell of the screen alike, each on the screen's own black.
    for (const char* arguments : {"", "/E"}) {
        const std::vector<std::string> tail = *arguments ? std::vector<std::string>{arguments} : std::vector<std::string>{};
        testing::TerminalModel erasing(true);
        testing::TerminalModel writing(false);
        erasing.feed(first_screen(tail, "xterm-256color"));
        writing.feed(first_screen(tail, "screen-256color"));
        EXPECT_EQ(erasing.faults(), "") << arguments;
        EXPECT_EQ(writing.faults(), "") << arguments;
        EXPECT_EQ(erasing.differences(writing), "") << arguments;
        EXPECT_EQ(erasing.cell(4, 10).character, U'S') << "the screen is there";
        for (const testing::TerminalModel* model : {&erasing, &writing}) {
            int not_black = 0;
            for (int row = 1; row <= 25; ++row) {
                for (int column = 1; column <= 80; ++column) not_black += model->cell(row, column).background != 0;
            }
            // The current value, black on light grey, is the only other background.
            EXPECT_EQ(not_black, 6) << arguments << (model == &erasing ? ": xterm" : ": screen");
        }
        EXPECT_EQ(erasing.cursor_row(), writing.cursor_row());
        EXPECT_EQ(erasing.cursor_column(), writing.cursor_column());
        // Some terminals draw the cursor in its cell's colours: that blank's foreground shows.
        EXPECT_EQ(erasing.cell(erasing.cursor_row(), erasing.cursor_column()).foreground,
                  writing.cell(writing.cursor_row(), writing.cursor_column()).foreground) << arguments;
    }
}

// The demo of the terminal layer, logging each key text it reads as hexadecimal bytes.
struct Demo {
    explicit Demo(std::vector<std::pair<std::string, std::string>> environment = {},
                  std::function<void()> in_child = {}, const std::string& program = TERMINAL_DEMO_PATH)
        : terminal({{program, (dir / "keys.log").string()}, std::move(environment), 25, 80, ".", std::move(in_child)}) {
        EXPECT_TRUE(terminal.read_until("READY", 10'000));
    }
    std::vector<std::string> keys() const {
        std::ifstream in(dir / "keys.log");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // Waits for the n-th key; its text, or "" when it does not come in time.
    std::string key(std::size_t n, int timeout_ms = 5000) {
        for (int waited = 0; waited < timeout_ms; waited += 5) {
            if (const auto k = keys(); k.size() >= n) return k[n - 1];
            terminal.read_for(5);
        }
        return "";
    }
    testing::TempDir dir;
    PseudoTerminal terminal;
};

// Sends the pieces 35 ms apart. Under load the test itself may oversleep; a gap that came out
// near the Esc delay is not the case under test, so false tells the caller to try again.
bool send_split(PseudoTerminal& terminal, const std::vector<std::string>& pieces) {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    bool held = true;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            sleep_ms(35);
            const auto now = clock::now();
            if (now - last > std::chrono::milliseconds(45)) held = false;
            last = now;
        }
        terminal.send(pieces[i]);
    }
    return held;
}

TEST(PseudoTerminal, EscSplitThirtyFiveMillisecondsFromItsSequenceIsOneKey) {
    struct Case {
        std::vector<std::string> pieces;
        std::string key;
    };
    const Case cases[] = {{{"\x1b", "[A"}, "00 48"}, {{"\x1b", "O", "B"}, "00 50"}};
    for (const Case& c : cases) {
        bool tried = false;
        for (int attempt = 0; attempt < 5 && !tried; ++attempt) {
            Demo demo;
            if (!send_split(demo.terminal, c.pieces)) continue;
            tried = true;
            EXPECT_EQ(demo.key(1), c.key) << c.pieces.size() << " pieces";
            sleep_ms(200);
            EXPECT_EQ(demo.keys().size(), 1u) << "nothing else was typed";
        }
        EXPECT_TRUE(tried) << "the machine never held a 35 ms split";
    }
}

TEST(PseudoTerminal, AnEscDelayOfZeroTakesEscAtOnce) {
    Demo demo(std::vector<std::pair<std::string, std::string>>{{"ESCDELAY", "0"}});
    const auto sent = std::chrono::steady_clock::now();
    demo.terminal.send("\x1b");
    EXPECT_EQ(demo.key(1), "1B");
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent).count();
    EXPECT_LT(waited, 50) << "the default delay was used";
}

TEST(PseudoTerminal, LoneEscComesAfterFiftyMillisecondsOrTheUsersDelay) {
    for (const int delay : {0, 300}) {
        Demo demo(delay ? std::vector<std::pair<std::string, std::string>>{{"ESCDELAY", std::to_string(delay)}}
                        : std::vector<std::pair<std::string, std::string>>{});
        const int expected = delay ? delay : 50;
        const auto sent = std::chrono::steady_clock::now();
        demo.terminal.send("\x1b");
        EXPECT_EQ(demo.key(1), "1B");
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent).count();
        EXPECT_GE(waited, expected) << "delay " << delay;
        EXPECT_LT(waited, expected + 1000) << "delay " << delay;
        if (delay) {
            demo.terminal.send("\x1b");
            sleep_ms(delay / 2);
            demo.terminal.send("[D");
            EXPECT_EQ(demo.key(2), "00 4B") << "split at half the user's delay: one key";
        }
    }
}

// A key's text as the demo logs it: its bytes in hexadecimal.
std::string logged(const Key& key) {
    std::string out;
    char byte[4];
    for (unsigned char c : key.text()) {
        std::snprintf(byte, sizeof byte, out.empty() ? "%02X" : " %02X", c);
        out += byte;
    }
    return out;
}

TEST(PseudoTerminal, KeysSentInOneWriteAreEachTheKeyTheyAre) {
    Demo demo;
    std::size_t seen = 0;
    for (const testing::KeysTogether& c : testing::keys_together()) {
        demo.terminal.send(c.bytes);
        std::vector<std::string> wanted;
        for (const Key& k : c.keys) wanted.push_back(logged(k));
        EXPECT_FALSE(demo.key(seen + wanted.size()).empty()) << c.what << ": too few keys";
        sleep_ms(100);  // past the Esc delay: nothing more may come
        const std::vector<std::string> all = demo.keys();
        const std::vector<std::string> got(all.begin() + static_cast<std::ptrdiff_t>(std::min(seen, all.size())), all.end());
        EXPECT_EQ(got, wanted) << c.what;
        seen = all.size();
    }
}

// Full repaints in turn at two sizes, with nobody reading, until the terminal's buffer is full
// and the program can write no more.
void fill_the_terminal(PseudoTerminal& terminal) {
    for (int i = 0; i < 60; ++i) {
        terminal.resize(i % 2 ? 25 : 26, i % 2 ? 80 : 81);
        sleep_ms(10);
    }
    sleep_ms(300);
}

TEST(PseudoTerminal, TerminalLeftNonBlockingIsDrawnLikeAnyOther) {
    // Another program sharing the terminal left it non-blocking. The program writes through
    // an opening of its own; as a user who may not open the terminal device by name it writes
    // to standard output, where a full buffer gives EAGAIN.
    for (const bool own_opening : {true, false}) {
        // Standard output alone needs a user who may not open the device: root can, so the
        // child turns into nobody; anyone else cannot become nobody, nor needs to.
        if (!own_opening && ::geteuid() != 0) continue;
        // Nobody runs a copy of the demo that user can reach, wherever the build lies.
        const testing::ReachableCopy copy(TERMINAL_DEMO_PATH);
        ASSERT_EQ(copy.problem(), "");
        Demo demo({}, [own_opening] {
            ::fcntl(1, F_SETFL, ::fcntl(1, F_GETFL) | O_NONBLOCK);
            if (!own_opening && (::setgid(testing::nobody) != 0 || ::setuid(testing::nobody) != 0)) ::_exit(125);
        }, copy.path().string());
        fill_the_terminal(demo.terminal);
        demo.terminal.read_for(500);
        const std::size_t before = demo.terminal.output().size();
        demo.terminal.send("A");
        EXPECT_EQ(demo.key(1), "41") << "own opening " << own_opening;
        EXPECT_TRUE(demo.terminal.read_until("KEY 41", 5000, before)) << "the screen is drawn again, own opening " << own_opening;
    }
}

TEST(PseudoTerminal, HangUpSignalWithAStalledTerminalEndsTheRunAtOnce) {
    // Giving the terminal back must not wait for one that takes no output, whether the signal
    // comes while the program waits for a key or while it waits to write.
    for (const bool writing : {false, true}) {
        Demo demo;
        demo.terminal.stop_output();
        if (writing) {
            demo.terminal.send("A");
            EXPECT_EQ(demo.key(1), "41");
        }
        ::kill(demo.terminal.pid(), SIGHUP);
        const int status = demo.terminal.wait_for_exit(3000);
        ASSERT_NE(status, -1) << (writing ? "while writing: " : "while idle: ") << "the way out waited for the terminal";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP);
    }
}

TEST(PseudoTerminal, BurstOfResizesGivesOneRepaint) {
    Demo demo;
    fill_the_terminal(demo.terminal);
    // While the program waits for the terminal, the window grows (the screen is centred from
    // then on, cell (1, 1) at row 4, column 11) and nine more resizes arrive.
    const std::size_t before = demo.terminal.output().size();
    demo.terminal.resize(31, 100);
    for (int i = 0; i < 9; ++i) {
        sleep_ms(10);
        ::kill(demo.terminal.pid(), SIGWINCH);
    }
    demo.terminal.read_for(1500);
    EXPECT_EQ(count(demo.terminal.output().substr(before), "\x1b[4;11H"), 1u);
}

}  // namespace
}  // namespace tlv
