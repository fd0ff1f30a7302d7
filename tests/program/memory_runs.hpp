// Whole runs of the program on a memory session.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "program/main_sequence.hpp"
#include "support/memory_session.hpp"

namespace tlv::testing {

// The run to its end; a script that runs out first fails the test with ScriptExhausted.
inline RunOutcome run_to_end(MemorySession& session) {
    return main_sequence(session.console, session.state, session.configuration);
}

// The run as far as its script goes: the outcome when it ended.
inline std::optional<RunOutcome> run_as_scripted(MemorySession& session) {
    try {
        return main_sequence(session.console, session.state, session.configuration);
    } catch (const ScriptExhausted&) {
        return std::nullopt;
    }
}

// Runs until the script runs out while the program waits for a key.
inline void run_until_waiting(MemorySession& session) {
    EXPECT_THROW(main_sequence(session.console, session.state, session.configuration), ScriptExhausted);
}

}  // namespace tlv::testing
