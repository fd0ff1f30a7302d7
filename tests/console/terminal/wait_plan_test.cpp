// The terminal's waits on a fake clock: a beep with an Esc pending never polls twice with a
// zero timeout for the same deadline, and the Esc still comes as its key afterwards.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "console/console.hpp"
#include "console/terminal/key_decoder.hpp"
#include "console/terminal/wait_plan.hpp"
#include "support/key_printing.hpp"

namespace tlv {
namespace {

// The terminal backend's waiting and reading over a clock that moves only when a poll waits
// out its timeout (a zero timeout takes a millisecond, as a busy loop's turn would).
class FakeTerminal : public Platform {
public:
    Key take_key() override { return decoder.next_key(now); }
    void wait(std::int64_t deadline_ms) override {
        ++waits;
        const WaitPlan plan = plan_wait(decoder, deadline_ms, now);
        if (plan.key_settled) return;
        ASSERT_GE(plan.timeout_ms, 0) << "a beep always has a deadline";
        if (plan.timeout_ms == 0) ++zero_polls[plan.deadline_ms];
        now += plan.timeout_ms == 0 ? 1 : plan.timeout_ms;
    }
    std::int64_t monotonic_ms() override { return now; }
    LocalTime local_time() override { return {}; }
    void beep() override {}
    void present(const ScreenBuffer&) override {}

    KeyDecoder decoder;
    std::int64_t now = 0;
    int waits = 0;
    std::map<std::int64_t, int> zero_polls;  // by the deadline polled for
};

TEST(WaitPlan, BeepWithAnEscPendingPollsNoDeadlineTwiceAtOnce) {
    for (const char* pending : {"\x1b", "\x1b\x1b", "\x1b[1;5"}) {
        FakeTerminal terminal;
        Console console(terminal);
        terminal.decoder.feed(pending, 0);
        console.beep();
        for (const auto& [deadline, polls] : terminal.zero_polls) {
            EXPECT_LE(polls, 1) << "deadline " << deadline << " polled for at once " << polls << " times";
        }
        EXPECT_LE(terminal.waits, 6) << "a beep is a handful of waits";
        EXPECT_GE(terminal.now, 439) << "the beep holds the caller about 0.44 s";
        EXPECT_LE(terminal.now, 445);
        EXPECT_FALSE(terminal.decoder.deadline().has_value()) << "the pending Esc was settled";
    }
}

TEST(WaitPlan, KeysSettledDuringABeepStayQueuedInTheirOrder) {
    FakeTerminal terminal;
    Console console(terminal);
    terminal.decoder.feed("7\x1b\x1b", 0);
    console.beep();
    EXPECT_EQ(console.read_key(), Key('7'));
    EXPECT_EQ(console.read_key(), key::esc);
    EXPECT_EQ(console.read_key(), key::esc);
    EXPECT_EQ(console.read_key(), key::none);
}

TEST(WaitPlan, PassedDeadlineIsSettledAndTheWaitReturnsAtOnce) {
    KeyDecoder decoder;
    decoder.feed("\x1b", 100);
    const WaitPlan before = plan_wait(decoder, -1, 120);
    EXPECT_FALSE(before.key_settled);
    EXPECT_EQ(before.deadline_ms, 150);
    EXPECT_EQ(before.timeout_ms, 31) << "to a millisecond past the Esc delay";
    const WaitPlan after = plan_wait(decoder, -1, 151);
    EXPECT_TRUE(after.key_settled) << "the Esc is the input that came";
    const WaitPlan next = plan_wait(decoder, 600, 151);
    EXPECT_FALSE(next.key_settled) << "a key already waiting does not end the next wait";
    EXPECT_EQ(next.deadline_ms, 600);
    EXPECT_EQ(next.timeout_ms, 450);
    EXPECT_EQ(decoder.next_key(151), key::esc);
}

}  // namespace
}  // namespace tlv
