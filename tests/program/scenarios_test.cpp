// Whole runs on the memory console: a key script in; the screen, the exit and the file checked.
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/mount.h>

#include <fcntl.h>
#endif
#include <optional>
#include <vector>

#include "config_file/password_scrambling.hpp"
#include "console/memory_platform.hpp"
#include "console/unique_fd.hpp"
#include "program/main_sequence.hpp"
#include "support/defaults.hpp"
#include "support/temp_dir.hpp"

namespace tlv {
namespace {

using testing::TempDir;

using testing::default_record;

struct Program {
    explicit Program(const TempDir& dir, std::vector<std::string> args = {})
        : console(platform, FileServices{dir.path()}, std::move(args)) {
        // Keeps the screen as it stood at each frame the program presented.
        platform.on_present = [this](const ScreenBuffer& screen) { frames.push_back(screen); };
    }
    // Walks the five listed parameters unchanged and answers the save question.
    void walk_and_answer(const std::string& answer) {
        for (int i = 0; i < 5; ++i) platform.press(key::enter);
        platform.type(answer);
    }
    RunOutcome run() { return main_sequence(console, state); }
    // Runs until the script runs out while the program waits for a key.
    void run_until_waiting() { EXPECT_THROW(run(), ScriptExhausted); }
    std::string text(int row, int column, int length) const {
        return console.screen().row_text(row).substr(column - 1, length);
    }
    // The last frame presented that shows the text at the place.
    std::optional<ScreenBuffer> frame_showing(int row, int column, const std::string& wanted) const {
        for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
            if (it->row_text(row).substr(column - 1, wanted.size()) == wanted) return *it;
        }
        return std::nullopt;
    }

    MemoryPlatform platform{{2025, 3, 7, 14, 5, 0, 0}};
    Console console;
    ProgramState state;
    std::vector<ScreenBuffer> frames;
};

struct ScenarioTest : ::testing::Test {
    TempDir dir;
};

TEST_F(ScenarioTest, NewFileSavedWritesTheDefaults) {
    Program program(dir);
    program.walk_and_answer("Y");
    const RunOutcome outcome = program.run();
    EXPECT_EQ(outcome.exit_status, 0);
    EXPECT_EQ(outcome.report, "");
    EXPECT_EQ(dir.read("config.tlv"), default_record());
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(program.text(row, 1, 80), std::string(80, ' ')) << row;
    // During the closing pause the save help stands in magenta and the clock goes on.
    const auto during = program.frame_showing(18, 5, std::string(save_help_lines[0]));
    ASSERT_TRUE(during.has_value());
    EXPECT_EQ(during->cell(18, 5).attribute, 5);
}

TEST_F(ScenarioTest, NewFileRefusedLeavesNoFile) {
    Program program(dir);
    program.walk_and_answer("N");
    EXPECT_EQ(program.run().exit_status, 0);
    EXPECT_FALSE(dir.exists("config.tlv"));
    const auto during = program.frame_showing(22, 30, "I THOUGHT SO");
    ASSERT_TRUE(during.has_value());
    EXPECT_EQ(during->cell(22, 30).attribute, 14);
    EXPECT_EQ(during->row_text(22).substr(28, 16), "\xC4I THOUGHT SO\xC4\xC4\xC4");
}

TEST_F(ScenarioTest, ExistingFileRefusedStaysByteForByte) {
    const std::string bytes = default_record().substr(0, 30) + "abcdefghij";
    dir.write("config.tlv", bytes);
    Program program(dir);
    program.platform.type("111111\r");  // a changed password, then refused
    program.walk_and_answer("n");
    EXPECT_EQ(program.run().exit_status, 0);
    EXPECT_EQ(dir.read("config.tlv"), bytes);
}

TEST_F(ScenarioTest, ExistingFileSavedUnchangedGivesTheSameBytes) {
    std::string record = default_record();
    record[6] = 4;    // Language 4
    record[32] = 0x34;  // info 1234 hex
    record[33] = 0x12;
    dir.write("config.tlv", record + "TAIL");
    Program program(dir);
    program.walk_and_answer("y");
    EXPECT_EQ(program.run().exit_status, 0);
    EXPECT_EQ(dir.read("config.tlv"), record + "TAIL");
}

TEST_F(ScenarioTest, SwitchListsSixteenOnlyWhenExact) {
    const std::pair<std::vector<std::string>, int> cases[] = {
        {{"/E"}, 16}, {{"/e"}, 16}, {{"  /E"}, 16}, {{"", "/E"}, 16}, {{"/E "}, 5}, {{"/X"}, 5},
        {{"/E", "x"}, 5}, {{"-E"}, 5}, {{}, 5}, {{"/EE"}, 5},
    };
    for (const auto& [args, listed] : cases) {
        TempDir own;
        Program program(own, args);
        program.run_until_waiting();
        EXPECT_EQ(program.state.listed_count, listed) << (args.empty() ? "" : args[0]);
        EXPECT_EQ(program.text(4, 45, 2) == "TA", listed == 16) << (args.empty() ? "" : args[0]);
    }
}

TEST_F(ScenarioTest, SixteenListedWalksAllAndSavesTheEditedValues) {
    Program program(dir, {"/E"});
    program.platform.press(key::enter);     // password
    program.platform.type("3");             // language
    for (int p = 3; p <= 15; ++p) program.platform.press(key::enter);
    program.platform.type("7ffe\r");        // info
    program.platform.type("Y");
    EXPECT_EQ(program.run().exit_status, 0);
    const std::string bytes = dir.read("config.tlv");
    ASSERT_EQ(bytes.size(), 36u);
    EXPECT_EQ(bytes.substr(6, 2), std::string("\x03\0", 2));
    EXPECT_EQ(bytes.substr(32, 2), "\xFE\x7F");
}

TEST_F(ScenarioTest, PasswordRuleRefusesAndTheWalkStartsAgainWithTheTextKept) {
    for (const std::string typed : {"ABC", "AB DEF", "A"}) {
        TempDir own;
        Program program(own);
        program.platform.type(typed + key::enter);
        for (int i = 0; i < 4; ++i) program.platform.press(key::enter);
        program.run_until_waiting();
        EXPECT_EQ(program.text(24, 1, 71),
                  "MISTAKE - PASSWORD must have 6 characters with NO spaces - press <ESC> ") << typed;

        TempDir again_dir;
        Program again(again_dir);
        again.platform.type(typed + key::enter);
        for (int i = 0; i < 4; ++i) again.platform.press(key::enter);
        again.platform.press(key::esc);
        again.run_until_waiting();
        EXPECT_EQ(again.state.value_text[1], typed);
        EXPECT_EQ(again.state.current_parameter, 1) << "the walk starts again";
        EXPECT_EQ(again.text(4, 35, 8), "[" + typed + std::string(6 - typed.size(), ' ') + "]");
        EXPECT_EQ(again.console.screen().cell(4, 36).attribute, 0x70) << "parameter 1 marked";
    }
}

TEST_F(ScenarioTest, PasswordOfSixLettersPasses) {
    Program program(dir);
    program.platform.type("secret\r");
    program.walk_and_answer("Y");
    // walk_and_answer pressed Enter five times; the first ended parameter 2.
    EXPECT_EQ(program.run().exit_status, 0);
    std::string stored = dir.read("config.tlv").substr(0, 6);
    unscramble_password(stored);
    EXPECT_EQ(stored, "SECRET");
}

TEST_F(ScenarioTest, SteppingBackFromParameterOneStartsTheWalkAgain) {
    Program program(dir);
    program.platform.press(key::enter);
    program.platform.press(key::up);    // back to 1
    program.platform.press(key::esc);   // back from 1: the walk again from 1
    program.platform.press(key::enter);
    program.platform.type("4");         // parameter 2
    program.run_until_waiting();
    EXPECT_EQ(program.state.value_text[2], "4");
    EXPECT_EQ(program.state.current_parameter, 3);
    EXPECT_FALSE(program.text(23, 1, 10) == " Do you wi");
}

TEST_F(ScenarioTest, SaveQuestionAskedAgainUntilYOrN) {
    Program program(dir);
    for (int i = 0; i < 5; ++i) program.platform.press(key::enter);
    program.platform.press(key::enter);  // ""
    program.platform.press(key::esc);    // "+"
    program.platform.type("+X");
    program.run_until_waiting();
    EXPECT_EQ(program.text(23, 2, 47), std::string(save_prompt) + " [ ]");
    EXPECT_EQ(program.text(18, 5, 70), save_help_lines[0]);
    EXPECT_EQ(program.console.screen().cell(18, 5).attribute, 14);
    EXPECT_EQ(dir.read("config.tlv"), "");
}

TEST_F(ScenarioTest, FaultAtTheOpeningResumesWithRowsOneAndTwentyFiveBlank) {
    std::filesystem::create_directory(dir / "config.tlv");
    Program program(dir);
    program.run_until_waiting();
    EXPECT_EQ(program.text(24, 1, 43), "MISTAKE - An error No  75/ 0 - press <ESC> ");

    Program resumed(dir);
    resumed.platform.press(key::esc);
    resumed.run_until_waiting();
    EXPECT_EQ(resumed.text(1, 1, 80), std::string(80, ' '));
    EXPECT_EQ(resumed.text(25, 1, 80), std::string(80, ' '));
    EXPECT_EQ(resumed.text(2, 1, 1), "\xDA");
    EXPECT_EQ(resumed.text(4, 35, 8), "[PLOVER]") << "a new file: the defaults";
    EXPECT_EQ(resumed.console.screen().cell(4, 36).attribute, 0x70);
}

TEST_F(ScenarioTest, NewFileThatCannotBeCreatedLetsTheUserOut) {
    std::filesystem::create_directory(dir / "config.tlv");
    Program program(dir);
    program.platform.press(key::esc);  // the opening's fault
    for (int attempt = 0; attempt < 2; ++attempt) {
        program.walk_and_answer("Y");
        program.platform.press(key::esc);
    }
    const RunOutcome outcome = program.run();
    EXPECT_EQ(outcome.exit_status, 1);
    EXPECT_NE(outcome.report.find("config.tlv"), std::string::npos) << outcome.report;
    EXPECT_NE(outcome.report.find("nothing was saved"), std::string::npos) << outcome.report;
    EXPECT_TRUE(std::filesystem::is_directory(dir / "config.tlv"));
}

#if !defined(_WIN32)  // a small device is a mount of its own
class FullDeviceScenario : public ScenarioTest {
protected:
    void SetUp() override {
        if (::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=64k") != 0) {
            GTEST_SKIP() << "mounting a small file system needs root";
        }
        mounted = true;
    }
    void TearDown() override {
        if (mounted) ::umount(dir.path().c_str());
    }
    // Fills the device once the program has created its file, at its first wait for a key.
    void fill_when_waiting(Program& program) {
        program.platform.on_present = [this, &program](const ScreenBuffer& screen) {
            program.frames.push_back(screen);
            if (filled) return;
            filled = true;
            UniqueFd filler(::open((dir / "filler").c_str(), O_WRONLY | O_CREAT, 0644));
            const std::string block(4096, 'f');
            while (::write(filler.get(), block.data(), block.size()) > 0) {
            }
        };
    }
    bool mounted = false;
    bool filled = false;
};

TEST_F(FullDeviceScenario, SaveFaultShowsTheMessageAndTheWalkAgainThenASecondEndsTheRun) {
    Program program(dir);
    fill_when_waiting(program);
    program.platform.press("Z", 10);  // a wait, so that the device fills after the opening
    program.platform.type("YXWVU\r");
    program.walk_and_answer("Y");
    program.run_until_waiting();
    EXPECT_EQ(program.text(24, 1, 43), "MISTAKE - An error No  61/ 0 - press <ESC> ");
    EXPECT_EQ(dir.read("config.tlv"), "");

    filled = false;
    Program again(dir);
    std::filesystem::remove(dir / "filler");
    std::filesystem::remove(dir / "config.tlv");
    fill_when_waiting(again);
    again.platform.press("Z", 10);
    again.platform.type("YXWVU\r");
    again.walk_and_answer("Y");
    again.platform.press(key::esc);
    // After the fault the walk starts again, from the defaults of the new file.
    for (int i = 0; i < 5; ++i) again.platform.press(key::enter);
    again.platform.type("Y");
    again.platform.press(key::esc);
    const RunOutcome outcome = again.run();
    EXPECT_EQ(outcome.exit_status, 1);
    EXPECT_NE(outcome.report.find("fault 61"), std::string::npos) << outcome.report;
    EXPECT_EQ(again.state.value_text[1], "PLOVER");
    EXPECT_FALSE(dir.exists("config.tlv")) << "the empty file this run created is removed";
}
#endif

}  // namespace
}  // namespace tlv
