// tlvfile's command line through the built program: usage errors are status 2 with a hint
// to --help, and touch no file; --help and --version answer with status 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/defaults.hpp"
#include "support/program_run.hpp"
#include "support/temp_dir.hpp"
#include "support/tlvfile_run.hpp"

namespace tlv {
namespace {

using testing::ProgramRun;
using testing::TempDir;
using testing::tlvfile;

// Each case pairs an argument list with the one line that should stand before the hint on standard
// error. The loop adds the hint, so a new case gives its own message with the line end and nothing
// more.
TEST(TlvfileCommandLine, UsageErrorsAreStatusTwoWithAHint) {
    const std::string hint = "Run 'tlvfile --help' for the commands and their options.\n";
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "tlvfile: A subcommand is required\n"},
        {{"print"}, "tlvfile: unknown command: print\n"},
        {{"show", "--xml"}, "tlvfile: The following argument was not expected: --xml\n"},
        {{"--force", "new"}, "tlvfile: The following argument was not expected: --force\n"},
        {{"show", "-f"}, "tlvfile: --file: 1 required TEXT missing\n"},
        {{"set", "-f", "config.tlv"}, "tlvfile: set needs NAME=VALUE or --json\n"},
        {{"check", "--files0-from", "-", "a.tlv"}, "tlvfile: file operands cannot be combined with --files0-from\n"},
        {{"show", "--json", "--json-lines"}, "tlvfile: --json excludes --json-lines\n"},
        // An argument without = is a file: files alone are no values.
        {{"set", "a.tlv", "b.tlv"}, "tlvfile: set needs NAME=VALUE or --json\n"},
        {{"set", "tgi"}, "tlvfile: set needs NAME=VALUE or --json\n"},
        {{"new", "-f", "a.tlv", "-f", "b.tlv"}, "tlvfile: --file: At Most 1 required but received 2\n"},
        {{"set", "--json"}, "tlvfile: --json: 1 required TEXT missing\n"},
        // An empty file name (an unset variable in a script) would mean config.tlv here.
        {{"show", "-f", ""}, "tlvfile: an empty file name names no file\n"},
        {{"check", "good.tlv", ""}, "tlvfile: an empty file name names no file\n"},
        {{"set", "-f", "", "tgi=3"}, "tlvfile: an empty file name names no file\n"},
        {{"set", "--json", "", "tgi=3"}, "tlvfile: an empty file name names no file\n"},
        {{"new", "-f", ""}, "tlvfile: an empty file name names no file\n"},
        {{"get", "-f", "", "tgi"}, "tlvfile: an empty file name names no file\n"},
        // What is echoed is shown with its control characters escaped.
        {{"print\x1b]0;X\x07"}, "tlvfile: unknown command: print\\x1b]0;X\\x07\n"},
        {{"show", "--\x1b[2J"}, "tlvfile: The following argument was not expected: --\\x1b[2J\n"},
    };
    // Every case gets a folder of its own, so a file changed or made by one command cannot alter
    // what the next one finds.
    for (const auto& [arguments, message] : cases) {
        TempDir dir;
        // The file has the name that commands fall back to when none is given. If set took the
        // empty name for it, tgi=3 would replace the stored 5, and the comparison at the end of
        // the loop would show it.
        dir.write("config.tlv", testing::default_record());
        const ProgramRun run = tlvfile(dir, arguments);
        // The first case has no arguments, and front() on an empty vector is undefined, so that
        // case needs a label of its own.
        const std::string what = arguments.empty() ? "(none)" : arguments.front();
        EXPECT_EQ(run.status, 2) << what;
        // The whole of standard error is compared, so a further line fails the case as much as a
        // wrong one.
        EXPECT_EQ(run.err, message + hint) << what;
        EXPECT_EQ(run.out, "") << what;
        EXPECT_EQ(dir.read("config.tlv"), testing::default_record()) << what;
    }
}

TEST(TlvfileCommandLine, HelpAndVersion) {
    TempDir dir;
    ProgramRun run = tlvfile(dir, {"--version"});
    EXPECT_EQ(run.status, 0);
    // The version is joined to the text by the compiler, so TLVFILE_VERSION must be defined as a
    // string literal.
    EXPECT_EQ(run.out, "tlvfile " TLVFILE_VERSION "\n");

    run = tlvfile(dir, {"--help"});
    EXPECT_EQ(run.status, 0);
    // Single words are searched for rather than the whole text, so the help may be reworded or
    // laid out anew as long as these remain.
    for (const char* word : {"show", "check", "get", "set", "new", "Exit status: 0"}) {
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
    }
    // The names and values only where names and values are taken.
    for (const std::vector<std::string>& command : {std::vector<std::string>{"--help"}, {"show", "--help"},
                                                   {"check", "--help"}}) {
        run = tlvfile(dir, command);
        // Here npos is the wanted result: the explanation of names must be absent. The exit
        // statuses in the next check must be present.
        EXPECT_EQ(run.out.find("NAME is a parameter"), std::string::npos) << command.front();
        EXPECT_NE(run.out.find("Exit status: 0"), std::string::npos) << command.front();
    }
    for (const char* command : {"set", "new", "get"}) {
        run = tlvfile(dir, {command, "--help"});
        EXPECT_EQ(run.status, 0) << command;
        // The last two samples are one value in two notations: 0x12C is 1*256 + 2*16 + 12 = 300,
        // which JSON takes as a plain number.
        for (const char* word : {"NAME is a parameter", "emergency_timer", "info_rqr=0x12C", "\"info_rqr\": 300 is 012C"}) {
            EXPECT_NE(run.out.find(word), std::string::npos) << command << ": " << word;
        }
    }
    run = tlvfile(dir, {"new", "--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("--force"), std::string::npos);
    // This folder was never given a config.tlv, so one found here could come only from a help run
    // that went on to do its command, such as the new just above.
    EXPECT_FALSE(dir.exists("config.tlv")) << "help writes nothing";
}

}  // namespace
}  // namespace tlv
