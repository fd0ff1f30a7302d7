// Whole runs against files that change under the program: a name renamed over, a new file
// removed, a second run
// racing for a new file, case variants made by another user, a save cut short. The message
// shown, the exit, the report and the bytes of every file involved are checked.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <optional>

#include "program/memory_runs.hpp"
#include "support/child_checks.hpp"
#include "support/looked_before.hpp"
#include "support/temp_dir.hpp"
#include "system/posix/unique_fd.hpp"

namespace tlv {
namespace {

using testing::MemorySession;
using testing::TempDir;
using testing::run_as_scripted;

constexpr std::int64_t a_moment_ms = 10;
const std::string old_bytes(36, 'o');
const std::string other_bytes = "another program's file";

struct FileSafetyScenario : ::testing::Test {
    TempDir dir;
    // Runs `change` once, at the first frame the program presents after its opening.
    void once_waiting(MemorySession& run, std::function<void()> change) {
        run.platform.on_present = [&run, change, done = false](const ScreenBuffer& screen) mutable {
            run.frames.push_back(screen);
            if (done) return;
            done = true;
            change();
        };
    }
};

TEST_F(FileSafetyScenario, ANameRenamedOverBeforeTheSaveIsNeverWritten) {
    dir.write("config.tlv", old_bytes);
    UniqueFd old_file(::open((dir / "config.tlv").c_str(), O_RDONLY));
    MemorySession run(dir.path());
    once_waiting(run, [&] {
        dir.write("replacement", other_bytes);
        std::filesystem::rename(dir / "replacement", dir / "config.tlv");
    });
    run.platform.type("ABCDEF");  // a password of the rule, for a record that holds none
    run.walk_and_answer("Y", a_moment_ms);
    run.acknowledge();
    run.walk_and_answer("Y", a_moment_ms);
    run.acknowledge();
    const auto outcome = run_as_scripted(run);
    EXPECT_EQ(run.times_shown(75), 2);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->exit_status, 1);
    EXPECT_NE(outcome->report.find("nothing was saved"), std::string::npos) << outcome->report;
    EXPECT_EQ(dir.read("config.tlv"), other_bytes);
    std::string unlinked(64, '\0');
    unlinked.resize(static_cast<std::size_t>(::pread(old_file.get(), unlinked.data(), unlinked.size(), 0)));
    EXPECT_EQ(unlinked, old_bytes);
}

// The new file removed by another program while the editor holds it: "N" finds no file of
// its own to remove (53), and "Y" afterwards would reach no file the run opened (75, twice
// ends the run); nothing is written anywhere.
TEST_F(FileSafetyScenario, ANewFileRemovedMeanwhileIsNotFoundByNAndRefusedByY) {
    MemorySession run(dir.path());
    once_waiting(run, [&] { std::filesystem::remove(dir / "config.tlv"); });
    run.walk_and_answer("N", a_moment_ms);
    run.acknowledge();
    run.walk_and_answer("Y", a_moment_ms);
    run.acknowledge();
    run.walk_and_answer("Y", a_moment_ms);
    run.acknowledge();
    const auto outcome = run_as_scripted(run);
    EXPECT_EQ(run.times_shown(53), 1);
    EXPECT_EQ(run.times_shown(75), 2);
    EXPECT_EQ(run.times_shown(57), 0);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->exit_status, 1);
    EXPECT_NE(outcome->report.find("fault 75"), std::string::npos) << outcome->report;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "nothing was written anywhere";
}

// The folder renamed from another shell while the program runs, a new file open in it: the
// save writes the record where the file now is, and the refusal removes it there.
TEST_F(FileSafetyScenario, AFolderRenamedWhileTheProgramRunsChangesNothing) {
    for (const std::string answer : {"Y", "N"}) {
        std::filesystem::create_directory(dir / "site");
        MemorySession run(dir / "site");
        once_waiting(run, [&] { std::filesystem::rename(dir / "site", dir / "site-old"); });
        run.walk_and_answer(answer, a_moment_ms);
        const auto outcome = run_as_scripted(run);
        ASSERT_TRUE(outcome.has_value()) << answer;
        EXPECT_EQ(outcome->exit_status, 0) << answer << ": " << outcome->report;
        EXPECT_EQ(run.times_shown(75) + run.times_shown(53), 0) << answer;
        EXPECT_FALSE(std::filesystem::exists(dir / "site")) << answer;
        if (answer == "Y") {
            EXPECT_EQ(TempDir::read_file(dir / "site-old" / "config.tlv").size(), 36u) << "the whole record, saved";
        } else {
            EXPECT_FALSE(std::filesystem::exists(dir / "site-old" / "config.tlv")) << "the new file removed";
        }
        std::filesystem::remove_all(dir / "site-old");
    }
}

TEST_F(FileSafetyScenario, TheSecondOfTwoRacingRunsRefusesWithoutDeletingTheFirstsFile) {
    // The first run creates and holds the file between the second run's look and its creation.
    std::optional<RecordFile> first;
    FileServices files = testing::looked_before(
        dir.path(), [&] { first.emplace(FileServices{dir.path()}.open_record_file("config.tlv", 36)); });
    MemorySession second(files);
    second.acknowledge();              // fault 70 at the opening
    second.platform.type("ABCDEF\r");  // no record was read
    second.walk_and_answer("N");
    const auto outcome = run_as_scripted(second);
    EXPECT_EQ(second.times_shown(70), 1);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->exit_status, 0);
    EXPECT_FALSE(second.configuration.is_new());
    ASSERT_TRUE(first.has_value());
    ASSERT_TRUE(dir.exists("config.tlv")) << "the refusal deleted the other run's file";
    first->map_fields({{"all", 36}});
    first->set_field("all", old_bytes);
    first->write_record(1);
    first->close();
    EXPECT_EQ(dir.read("config.tlv"), old_bytes);
}

TEST_F(FileSafetyScenario, TheRefusalLeavesCaseVariantsOfAnotherUser) {
    MemorySession run(dir.path());
    once_waiting(run, [&] {
        testing::check_as_unprivileged_user([&] {
            UniqueFd upper(::open((dir / "CONFIG.TLV").c_str(), O_WRONLY | O_CREAT, 0644));
            UniqueFd mixed(::open((dir / "Config.Tlv").c_str(), O_WRONLY | O_CREAT, 0644));
            EXPECT_EQ(::write(upper.get(), "upper", 5), 5);
            EXPECT_EQ(::write(mixed.get(), "mixed", 5), 5);
        });
    });
    run.walk_and_answer("N", a_moment_ms);
    const auto outcome = run_as_scripted(run);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->exit_status, 0);
    EXPECT_FALSE(dir.exists("config.tlv"));
    EXPECT_EQ(dir.read("CONFIG.TLV"), "upper");
    EXPECT_EQ(dir.read("Config.Tlv"), "mixed");
}

TEST_F(FileSafetyScenario, ASaveCutShortLeavesTheExistingFileAsItWasAndSaysSo) {
    dir.write("config.tlv", old_bytes);
    testing::check_in_child([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{20, 20};  // the first 20 bytes of the record go out, the rest cannot
        ::setrlimit(RLIMIT_FSIZE, &limit);
        MemorySession run(dir.path());
        run.platform.type("ABCDEF");
        run.walk_and_answer("Y", a_moment_ms);
        run.acknowledge();
        run.walk_and_answer("Y", a_moment_ms);
        run.acknowledge();
        const auto outcome = run_as_scripted(run);
        EXPECT_EQ(run.times_shown(61), 2);
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(outcome->exit_status, 1);
        EXPECT_NE(outcome->report.find("nothing was saved"), std::string::npos) << outcome->report;
    });
    EXPECT_EQ(dir.read("config.tlv"), old_bytes);
}

}  // namespace
}  // namespace tlv
