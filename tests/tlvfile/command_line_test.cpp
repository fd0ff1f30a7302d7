// tlvfile's command line through the built program: usage errors are status 2 with a hint
// to --help, and touch no file; --help and --version answer with status 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/defaults.hpp"
#include "support/program_run.hpp"
#include "support/temp_dir.hpp"

namespace tlv {
namespace {

using testing::ProgramRun;
using testing::TempDir;

ProgramRun tlvfile(const TempDir& dir, const std::vector<std::string>& arguments) {
    return testing::run_program(TLVFILE_PROGRAM, arguments, dir.path());
}

TEST(TlvfileCommandLine, UsageErrorsAreStatusTwoWithAHint) {
    const std::string hint = "Run 'tlvfile --help' for the commands and their options.\n";
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "tlvfile: A subcommand is required\n"},
        {{"print"}, "tlvfile: unknown command: print\n"},
        {{"show", "--xml"}, "tlvfile: The following argument was not expected: --xml\n"},
        {{"--force", "new"}, "tlvfile: The following argument was not expected: --force\n"},
        {{"show", "-f"}, "tlvfile: --file: 1 required TEXT missing\n"},
        {{"set", "-f", "config.tlv"}, "tlvfile: NAME=VALUE is required\n"},
        {{"show", "extra"}, "tlvfile: The following argument was not expected: extra\n"},
    };
    for (const auto& [arguments, message] : cases) {
        TempDir dir;
        dir.write("config.tlv", testing::default_record());
        const ProgramRun run = tlvfile(dir, arguments);
        const std::string what = arguments.empty() ? "(none)" : arguments.front();
        EXPECT_EQ(run.status, 2) << what;
        EXPECT_EQ(run.err, message + hint) << what;
        EXPECT_EQ(run.out, "") << what;
        EXPECT_EQ(dir.read("config.tlv"), testing::default_record()) << what;
    }
}

TEST(TlvfileCommandLine, HelpAndVersion) {
    TempDir dir;
    ProgramRun run = tlvfile(dir, {"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "tlvfile " TLVFILE_VERSION "\n");

    run = tlvfile(dir, {"--help"});
    EXPECT_EQ(run.status, 0);
    for (const char* word : {"show", "check", "set", "new", "emergency_timer", "info_rqr"}) {
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
    }
    run = tlvfile(dir, {"new", "--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("--force"), std::string::npos);
    EXPECT_FALSE(dir.exists("config.tlv")) << "help writes nothing";
}

}  // namespace
}  // namespace tlv
