// The settling of a passed Esc deadline and the poll timeout of one wait.
#include "console/terminal/wait_plan.hpp"

namespace tlv {

namespace {
// poll takes an int of milliseconds: a farther deadline is waited for an hour at a time.
constexpr std::int64_t longest_poll_ms = 3'600'000;
}  // namespace

WaitPlan plan_wait(KeyDecoder& decoder, std::int64_t deadline_ms, std::int64_t now_ms) {
    WaitPlan plan;
    const bool waiting_before = decoder.key_waiting();
    decoder.settle(now_ms);
    if (decoder.key_waiting() && !waiting_before) {
        plan.key_settled = true;
        return plan;
    }
    plan.deadline_ms = deadline_ms;
    if (const auto esc_deadline = decoder.deadline()) {
        if (plan.deadline_ms < 0 || *esc_deadline < plan.deadline_ms) plan.deadline_ms = *esc_deadline;
    }
    if (plan.deadline_ms >= 0) {
        const std::int64_t left = plan.deadline_ms - now_ms;
        // One millisecond past the deadline, so that the next look finds it passed.
        plan.timeout_ms = left <= 0 ? 0 : static_cast<int>(left < longest_poll_ms ? left + 1 : longest_poll_ms);
    }
    return plan;
}

}  // namespace tlv
