// tlvconfig under a small address space: every run that gets as far as its own code ends with
// its answer or "tlvconfig: fault 7 (out of memory)" and status 2, never an abort; a limit too
// small for the program to be loaded at all is the system's refusal (127).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_run.hpp"
#include "support/temp_dir.hpp"

namespace tlv {
namespace {

using testing::ProgramRun;
using testing::RunOptions;
using testing::TempDir;

TEST(TlvconfigMemory, RunningOutOfMemoryBeforeTheScreenIsAFaultLineNotAnAbort) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit here allows";
#else
    TempDir dir;
    const std::string out_of_memory = "tlvconfig: fault 7 (out of memory)\n";
    struct Run {
        std::vector<std::string> arguments;
        std::string answer_out, answer_err;  // what a run with memory enough gives
    };
    // Standard input is a pipe: the start is refused before anything on a terminal changes.
    const Run runs[] = {
        {{"--version"}, "tlvconfig " + std::string(TLVCONFIG_VERSION) + "\n", ""},
        {{"/E"}, "", "tlvconfig: standard input is not a terminal\n"},
    };
    for (const Run& r : runs) {
        int faults = 0;
        int answers = 0;
        for (long kib = 4000; kib <= 12000; kib += 20) {
            RunOptions limited;
            limited.address_space_limit = kib * 1024;
            const ProgramRun run = testing::run_program(TLVCONFIG_PATH, r.arguments, dir.path(), limited);
            if (run.status == 127) continue;
            ASSERT_NE(run.status, -1) << r.arguments[0] << " at " << kib << " KiB: ended by a signal; " << run.err;
            ASSERT_EQ(run.status, run.err == out_of_memory ? 2 : (r.answer_err.empty() ? 0 : 2))
                << r.arguments[0] << " at " << kib << " KiB: " << run.err;
            if (run.err == out_of_memory) {
                ++faults;
            } else {
                EXPECT_EQ(run.out, r.answer_out) << r.arguments[0] << " at " << kib << " KiB";
                EXPECT_EQ(run.err, r.answer_err) << r.arguments[0] << " at " << kib << " KiB";
                ++answers;
            }
        }
        EXPECT_GT(faults, 0) << r.arguments[0] << ": no limit made an allocation fail";
        EXPECT_GT(answers, 0) << r.arguments[0] << ": no limit let the program answer";
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "config.tlv")) << r.arguments[0];
    }
#endif
}

}  // namespace
}  // namespace tlv
