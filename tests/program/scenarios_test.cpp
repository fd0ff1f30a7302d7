// Whole runs on the memory console: a key script in; the screen, the exit and the file checked.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <fcntl.h>
#endif
#include <csignal>
#include <optional>
#include <vector>

#include "config_file/password_scrambling.hpp"
#include "console/interruption.hpp"
#include "program/memory_runs.hpp"
#include "screen/save_question.hpp"
#include "support/defaults.hpp"
#include "support/memory_platform.hpp"
#if !defined(_WIN32)  // a small device is a mount of its own
#include "support/full_device.hpp"
#include "system/posix/unique_fd.hpp"
#endif
#include "support/screen_readers.hpp"
#include "support/temp_dir.hpp"

namespace tlv {
namespace {

using testing::TempDir;

using testing::default_record;
using testing::MemorySession;
using testing::run_to_end;
using testing::run_until_waiting;

// GoogleTest builds a new fixture for each test, so no test finds a config.tlv that another one
// left.
struct ScenarioTest : ::testing::Test {
    TempDir dir;
};

TEST_F(ScenarioTest, NewFileSavedWritesTheDefaults) {
    MemorySession program(dir.path());
    program.walk_and_answer("Y");
    const RunOutcome outcome = run_to_end(program);
    EXPECT_EQ(outcome.exit_status, 0);
    EXPECT_EQ(outcome.report, "");
    // The opening creates the file empty, so these bytes come from the save alone.
    EXPECT_EQ(dir.read("config.tlv"), default_record());
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(program.text(row, 1, 80), std::string(80, ' ')) << row;
    // During the closing pause the save help stands in magenta and the clock goes on.
    const auto during = program.frame_showing(18, 5, std::string(save_help_lines[0]));
    ASSERT_TRUE(during.has_value());
    EXPECT_EQ(during->cell(18, 5).attribute, 5);
}

// A signal that ends the run (the window closed) in the pause after the answer: after a
// completed save the run counts as saved, status 0; after "N" it ends the run as a signal.
TEST_F(ScenarioTest, SignalInTheClosingPauseKeepsACompletedSave) {
    for (const bool save : {true, false}) {
        TempDir own;
        MemorySession program(own.path());
        bool in_the_pause = false;
        program.platform.on_present = [&](const ScreenBuffer& screen) {
            // The file's existence alone would not show a save, because the opening already
            // creates it empty; only the full 36 bytes do. For "N" the message is the sign: index
            // 29 of the row is column 30.
            const bool answered = save ? own.exists("config.tlv") && own.read("config.tlv").size() == 36
                                       : row_text(screen, 22).substr(29, 12) == "I THOUGHT SO";
            // The condition stays true for later frames, so the flag lets the exception out once
            // only; a second throw would strike while the program is finishing.
            if (answered && !in_the_pause) {
                in_the_pause = true;
                // No signal is raised: the exception leaves the presenting call and unwinds
                // through the program from there.
                throw Interrupted(SIGTERM);
            }
        };
        program.walk_and_answer(save ? "Y" : "N");
        if (save) {
            const RunOutcome outcome = run_to_end(program);
            EXPECT_EQ(outcome.exit_status, 0);
            EXPECT_EQ(outcome.report, "");
            EXPECT_EQ(own.read("config.tlv"), default_record());
        } else {
            EXPECT_THROW(run_to_end(program), Interrupted);
            EXPECT_FALSE(own.exists("config.tlv"));
        }
        // Without this check the "Y" case could pass with no interruption at all, since an
        // undisturbed save also gives status 0 and the same bytes.
        EXPECT_TRUE(in_the_pause) << (save ? "Y" : "N");
    }
}

TEST_F(ScenarioTest, NewFileRefusedLeavesNoFile) {
    MemorySession program(dir.path());
    program.walk_and_answer("N");
    EXPECT_EQ(run_to_end(program).exit_status, 0);
    EXPECT_FALSE(dir.exists("config.tlv"));
    const auto during = program.frame_showing(22, 30, "I THOUGHT SO");
    ASSERT_TRUE(during.has_value());
    EXPECT_EQ(during->cell(22, 30).attribute, 14);
    // The message covers only its own 12 cells of the row: one \xC4 before it and three after it
    // still stand, 1 + 12 + 3 = 16 cells from column 29.
    EXPECT_EQ(row_text(*during, 22).substr(28, 16), "\xC4I THOUGHT SO\xC4\xC4\xC4");
}

TEST_F(ScenarioTest, ExistingFileRefusedStaysByteForByte) {
    // 30 bytes of the defaults and ten letters make 40: "abcdef" falls in the last six bytes of
    // the 36-byte record, "ghij" lies behind it. A refusal must leave both parts alone.
    const std::string bytes = default_record().substr(0, 30) + "abcdefghij";
    dir.write("config.tlv", bytes);
    MemorySession program(dir.path());
    program.platform.type("111111\r");  // a changed password, then refused
    program.walk_and_answer("n");
    EXPECT_EQ(run_to_end(program).exit_status, 0);
    EXPECT_EQ(dir.read("config.tlv"), bytes);
}

TEST_F(ScenarioTest, ExistingFileSavedUnchangedGivesTheSameBytes) {
    std::string record = default_record();
    record[6] = 4;    // Language 4
    record[32] = 0x34;  // info 1234 hex
    record[33] = 0x12;
    // TAIL begins at byte 36, just past the record, so it survives only if the save neither
    // truncates the file nor puts a 36-byte one in its place.
    dir.write("config.tlv", record + "TAIL");
    MemorySession program(dir.path());
    program.walk_and_answer("y");
    EXPECT_EQ(run_to_end(program).exit_status, 0);
    EXPECT_EQ(dir.read("config.tlv"), record + "TAIL");
}

// A value wider than its field (TGI 1000, as tlvfile or another tool may store it) shows
// shortened; a save keeps its bytes, listed or not, unless the user types a new value.
TEST_F(ScenarioTest, StoredValueWiderThanItsFieldSurvivesASaveUntouched) {
    std::string stored = default_record();
    // 1000 is 03E8 hex and is stored low byte first, as E8 03, in bytes 12 and 13. The length is
    // given because other values in this test hold a zero byte, at which a plain literal would
    // end.
    stored.replace(12, 2, std::string("\xE8\x03", 2));  // TGI 1000
    stored += "tail";
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::string typed;      // typed into TGI, "" for none
        std::string tgi_bytes;
    };
    const Case cases[] = {
        {"five listed", {}, "", std::string("\xE8\x03", 2)},
        {"sixteen listed, TGI passed over", {"/E"}, "", std::string("\xE8\x03", 2)},
        {"sixteen listed, TGI typed", {"/E"}, "7", std::string("\x07\x00", 2)},
    };
    for (const Case& c : cases) {
        dir.write("config.tlv", stored);
        MemorySession program(dir.path(), c.arguments);
        // The number of Enters must match the number of listed parameters; with one too few, the
        // "Y" below would go into a parameter and not to the save question.
        const int listed = c.arguments.empty() ? 5 : 16;
        for (int p = 1; p <= listed; ++p) {
            // TGI is parameter 6, so with five listed the walk never reaches it and its bytes must
            // survive unseen.
            if (p == 6 && !c.typed.empty()) program.platform.type(c.typed);
            program.platform.press(key::enter);
        }
        program.platform.type("Y");
        const RunOutcome outcome = run_to_end(program);
        EXPECT_EQ(outcome.exit_status, 0) << c.what;
        // Parameter 1 stands in row 4, so parameter 6 stands in row 9. With five listed that row
        // shows no TGI to look for.
        if (listed == 16) {
            // Its last digits while it is kept; the typed value once it is typed.
            EXPECT_TRUE(program.frame_showing(9, 36, c.typed.empty() ? "00" : " 7")) << c.what;
        }
        // Only the two TGI bytes may differ: a typed 7 becomes 07 00, while a value passed over
        // stays E8 03 although the screen showed just "00".
        std::string expected = stored;
        expected.replace(12, 2, c.tgi_bytes);
        EXPECT_EQ(dir.read("config.tlv"), expected) << c.what;
    }
}

TEST_F(ScenarioTest, SwitchListsSixteenOnlyWhenExact) {
    // Leading blanks, an empty first argument and a small letter are accepted. A trailing blank, a
    // further argument, a doubled letter or another sign in front leaves the list at five.
    const std::pair<std::vector<std::string>, int> cases[] = {
        {{"/E"}, 16}, {{"/e"}, 16}, {{"  /E"}, 16}, {{"", "/E"}, 16}, {{"/E "}, 5}, {{"/X"}, 5},
        {{"/E", "x"}, 5}, {{"-E"}, 5}, {{}, 5}, {{"/EE"}, 5},
    };
    for (const auto& [args, listed] : cases) {
        TempDir own;
        MemorySession program(own.path(), args);
        run_until_waiting(program);
        EXPECT_EQ(program.state.listed_count, listed) << (args.empty() ? "" : args[0]);
        // Both sides are truth values: the "TA" in row 4 must be there with sixteen listed and
        // absent with five, so the screen is held to the same answer as the state.
        EXPECT_EQ(program.text(4, 45, 2) == "TA", listed == 16) << (args.empty() ? "" : args[0]);
    }
}

TEST_F(ScenarioTest, SixteenListedWalksAllAndSavesTheEditedValues) {
    MemorySession program(dir.path(), {"/E"});
    program.platform.press(key::enter);     // password
    // One digit fills the Language field and the walk moves on by itself, so no Enter follows; the
    // loop below then starts at parameter 3.
    program.platform.type("3");             // language
    for (int p = 3; p <= 15; ++p) program.platform.press(key::enter);
    program.platform.type("7ffe\r");        // info
    program.platform.type("Y");
    EXPECT_EQ(run_to_end(program).exit_status, 0);
    const std::string bytes = dir.read("config.tlv");
    ASSERT_EQ(bytes.size(), 36u);
    // The length 2 is needed: without it the string would end before its zero byte and hold one
    // character.
    EXPECT_EQ(bytes.substr(6, 2), std::string("\x03\0", 2));
    // 7ffe is accepted in small letters and stored low byte first, as FE 7F.
    EXPECT_EQ(bytes.substr(32, 2), "\xFE\x7F");
}

TEST_F(ScenarioTest, PasswordRuleRefusesAndTheWalkStartsAgainWithTheTextKept) {
    // "ABC" and "A" are too short; "AB DEF" has the six characters but breaks the rule by its
    // space.
    for (const std::string typed : {"ABC", "AB DEF", "A"}) {
        TempDir own;
        MemorySession program(own.path());
        program.platform.type(typed);
        program.platform.press(key::enter);
        for (int i = 0; i < 4; ++i) program.platform.press(key::enter);
        run_until_waiting(program);
        EXPECT_EQ(program.text(24, 1, 71),
                  "MISTAKE - PASSWORD must have 6 characters with NO spaces - press <ESC> ") << typed;

        // The same keys again with an Esc at the end, in a directory of its own, so that this run
        // does not meet the file of the run above.
        TempDir again_dir;
        MemorySession again(again_dir.path());
        again.platform.type(typed);
        again.platform.press(key::enter);
        for (int i = 0; i < 4; ++i) again.platform.press(key::enter);
        again.platform.press(key::esc);
        run_until_waiting(again);
        EXPECT_EQ(again.state.value_text[1], typed);
        EXPECT_EQ(again.state.current_parameter, 1) << "the walk starts again";
        // The padding proves that typing replaced the whole default: "ABC" must show as "[ABC
        // ]", with nothing of PLOVER left behind it.
        EXPECT_EQ(again.text(4, 35, 8), "[" + typed + std::string(6 - typed.size(), ' ') + "]");
        EXPECT_EQ(again.console.screen().cell(4, 36).attribute, 0x70) << "parameter 1 marked";
    }
}

TEST_F(ScenarioTest, PasswordOfSixLettersPasses) {
    MemorySession program(dir.path());
    program.platform.type("secret\r");
    // Four of its five Enters end parameters 2 to 5; the last is an empty answer to the save
    // question, which is then asked again and gets the "Y".
    program.walk_and_answer("Y");
    // walk_and_answer pressed Enter five times; the first ended parameter 2.
    EXPECT_EQ(run_to_end(program).exit_status, 0);
    std::string stored = dir.read("config.tlv").substr(0, 6);
    // The record holds the password scrambled. The call works in place on the copy, and the small
    // letters typed come back as capitals.
    unscramble_password(stored);
    EXPECT_EQ(stored, "SECRET");
}

TEST_F(ScenarioTest, SteppingBackFromParameterOneStartsTheWalkAgain) {
    MemorySession program(dir.path());
    program.platform.press(key::enter);
    program.platform.press(key::up);    // back to 1
    program.platform.press(key::esc);   // back from 1: the walk again from 1
    program.platform.press(key::enter);
    program.platform.type("4");         // parameter 2
    run_until_waiting(program);
    EXPECT_EQ(program.state.value_text[2], "4");
    // The 4 filled parameter 2 and moved the walk on to 3, which shows that the Enter before it
    // had ended parameter 1 of the new walk.
    EXPECT_EQ(program.state.current_parameter, 3);
    // Row 23 is where the save question appears; had Esc at parameter 1 left the walk, the
    // question would stand here.
    EXPECT_FALSE(program.text(23, 1, 10) == " Do you wi");
}

TEST_F(ScenarioTest, SaveQuestionAskedAgainUntilYOrN) {
    MemorySession program(dir.path());
    for (int i = 0; i < 5; ++i) program.platform.press(key::enter);
    program.platform.press(key::enter);  // ""
    program.platform.press(key::esc);    // "+"
    program.platform.type("+X");
    run_until_waiting(program);
    // The answer field is blank again after the refused X, ready for the next key.
    EXPECT_EQ(program.text(23, 2, 47), std::string(save_prompt) + " [ ]");
    EXPECT_EQ(program.text(18, 5, 70), save_help_lines[0]);
    // The help has attribute 14 while the question is open; the closing pause after a save shows
    // the same line with attribute 5.
    EXPECT_EQ(program.console.screen().cell(18, 5).attribute, 14);
    EXPECT_EQ(dir.read("config.tlv"), "");
}

TEST_F(ScenarioTest, FaultAtTheOpeningResumesWithRowsOneAndTwentyFiveBlank) {
    // A directory under the file's name makes the opening fail for any user, root included, whom
    // permission bits would not stop.
    std::filesystem::create_directory(dir / "config.tlv");
    MemorySession program(dir.path());
    run_until_waiting(program);
    EXPECT_EQ(program.text(24, 1, 43), "MISTAKE - An error No  75/ 0 - press <ESC> ");

    MemorySession resumed(dir.path());
    resumed.platform.press(key::esc);
    run_until_waiting(resumed);
    EXPECT_EQ(resumed.text(1, 1, 80), std::string(80, ' '));
    EXPECT_EQ(resumed.text(25, 1, 80), std::string(80, ' '));
    EXPECT_EQ(resumed.text(2, 1, 1), "\xDA");
    EXPECT_EQ(resumed.text(4, 35, 8), "[PLOVER]") << "a new file: the defaults";
    EXPECT_EQ(resumed.console.screen().cell(4, 36).attribute, 0x70);
}

TEST_F(ScenarioTest, NewFileThatCannotBeCreatedLetsTheUserOut) {
    std::filesystem::create_directory(dir / "config.tlv");
    MemorySession program(dir.path());
    program.platform.press(key::esc);  // the opening's fault
    // The first failed save leads back to the walk and the second ends the run, so the script
    // holds exactly two rounds, each with an Esc for its message.
    for (int attempt = 0; attempt < 2; ++attempt) {
        program.walk_and_answer("Y");
        program.platform.press(key::esc);
    }
    const RunOutcome outcome = run_to_end(program);
    EXPECT_EQ(outcome.exit_status, 1);
    EXPECT_NE(outcome.report.find("config.tlv"), std::string::npos) << outcome.report;
    EXPECT_NE(outcome.report.find("nothing was saved"), std::string::npos) << outcome.report;
    EXPECT_TRUE(std::filesystem::is_directory(dir / "config.tlv"));
}

#if !defined(_WIN32)
// Fills the device once the program has created its file, at its first wait for a key.
class FullDeviceScenario : public testing::FullDevice {
protected:
    void fill_when_waiting(MemorySession& program) {
        program.platform.on_present = [this, &program](const ScreenBuffer& screen) {
            program.frames.push_back(screen);
            // Only the first frame fills the device. Every frame is still recorded above, because
            // this hook takes the place of any set before.
            if (filled) return;
            filled = true;
            fill_up();
        };
    }
    bool filled = false;
};

TEST_F(FullDeviceScenario, SaveFaultShowsTheMessageAndTheWalkAgainThenASecondEndsTheRun) {
    MemorySession program(dir.path());
    fill_when_waiting(program);
    // With the letters typed next this makes ZYXWVU, six characters without a space, so the
    // password rule cannot stop the run before the save does.
    program.platform.press('Z', 10);  // a wait, so that the device fills after the opening
    program.platform.type("YXWVU\r");
    program.walk_and_answer("Y");
    run_until_waiting(program);
    EXPECT_EQ(program.text(24, 1, 43), "MISTAKE - An error No  61/ 0 - press <ESC> ");
    // The failed save leaves no part of a record behind, only the empty file.
    EXPECT_EQ(dir.read("config.tlv"), "");

    // The flag is still set from the first run; left so, the hook would never fill the device for
    // the second.
    filled = false;
    MemorySession again(dir.path());
    make_room();
    // The first run's empty file has to go, or the second run would find an existing file and not
    // start from the defaults of a new one.
    std::filesystem::remove(dir / "config.tlv");
    fill_when_waiting(again);
    again.platform.press('Z', 10);
    again.platform.type("YXWVU\r");
    again.walk_and_answer("Y");
    again.platform.press(key::esc);
    // After the fault the walk starts again, from the defaults of the new file.
    for (int i = 0; i < 5; ++i) again.platform.press(key::enter);
    // The password is now the default, which keeps the rule, so this save reaches the device and
    // fails with 61 a second time, which ends the run.
    again.platform.type("Y");
    again.platform.press(key::esc);
    const RunOutcome outcome = run_to_end(again);
    EXPECT_EQ(outcome.exit_status, 1);
    EXPECT_NE(outcome.report.find("fault 61"), std::string::npos) << outcome.report;
    // ZYXWVU was not kept over the fault: the new walk began with the default password.
    EXPECT_EQ(again.state.value_text[1], "PLOVER");
    EXPECT_FALSE(dir.exists("config.tlv")) << "the empty file this run created is removed";
}

#endif

}  // namespace
}  // namespace tlv
