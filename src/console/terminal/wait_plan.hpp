// What one wait of the terminal blocks for: a deadline that has passed is settled first (a
// pending Esc becomes its key), so that no wait polls for it again and the processor rests.
#pragma once

#include <cstdint>

#include "console/terminal/key_decoder.hpp"

namespace tlv {

struct WaitPlan {
    bool key_settled = false;     // settling made a key: return at once, without polling
    std::int64_t deadline_ms = -1;  // what the poll waits for; negative: input only
    int timeout_ms = -1;            // for poll: -1 none, else at least up to the deadline
};

// Settles the decoder's passed deadline at now_ms, then plans a wait for input until the
// caller's deadline (none when negative) or the decoder's own, whichever is first.
WaitPlan plan_wait(KeyDecoder& decoder, std::int64_t deadline_ms, std::int64_t now_ms);

}  // namespace tlv
