// The editing walk: marks, help lines, the answer rules and their messages, forward and back.
#include <gtest/gtest.h>

#include "screen/editing_loop.hpp"
#include "screen/layout.hpp"
#include "support/defaults.hpp"
#include "support/memory_session.hpp"

namespace tlv {
namespace {

using testing::MemorySession;

// An attribute is background * 16 + foreground, so a marked value is black on light grey, 112, the
// reverse of the plain 7.
constexpr int marked = 7 * 16 + 0;
constexpr int plain = 7;
constexpr int cyan = 3;

// Paints the list from default values before any key is handled, so a test can compare marks and
// values with a known screen. The helpers walk_to() and answer() only queue keys; nothing is
// processed until edit_parameters() runs, so they must be called first and in the order the keys
// are meant to arrive.
struct Walk : MemorySession {
    explicit Walk(int listed = 16) {
        state.listed_count = listed;
        state.value_text = testing::default_value_texts();
        show_labels(console, state.listed_count);
        show_values(console, state.listed_count, state.value_text);
    }
    // Enter for parameters before p, so that the walk stands at p.
    void walk_to(int p) {
        // One Enter per earlier parameter; walk_to(1) queues nothing. Enter on an empty field also
        // leaves the values passed on the way as they were.
        for (int i = 1; i < p; ++i) platform.press(key::enter);
    }
    // Runs the walk until the script runs out, the way a test looks at a waiting screen.
    void run_until_waiting() { EXPECT_THROW(edit_parameters(console, state), ScriptExhausted); }
    // Runs the walk until it returns or waits for a key the script does not hold.
    void run() {
        // Both endings are accepted because an answer to the last parameter makes the walk return,
        // while an answer to an earlier one leaves it waiting at the next.
        try {
            edit_parameters(console, state);
        } catch (const ScriptExhausted&) {
        }
    }
    // Types an answer into parameter p's field and confirms it where the field needs that.
    void answer(int p, const std::string& typed) {
        platform.type(typed);
        // A field of width 1 returns on its first accepted key. An Enter queued after it would
        // reach the next parameter and confirm that one too, putting the walk one step too far.
        if (parameter(p).width > 1) platform.press(key::enter);
    }
};

TEST(EditingLoop, MarkHelpAndPrompt) {
    Walk w;
    w.walk_to(2);
    w.run_until_waiting();
    EXPECT_EQ(w.state.current_parameter, 2);
    EXPECT_EQ(w.attribute(5, 36), marked);
    EXPECT_EQ(w.attribute(4, 36), plain) << "parameter 1 unmarked";
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(w.text(18 + j, 5, 70), parameter(2).help_lines[j]);
        EXPECT_EQ(w.attribute(18 + j, 5), cyan);
    }
    // The prompt starts at column 2 and the opening bracket is at column 24, so the single answer
    // cell, where the cursor waits, is column 25.
    EXPECT_EQ(w.text(23, 1, 27), " Enter Language        [ ] ");
    EXPECT_EQ(w.cursor_column(), 25);
}

TEST(EditingLoop, AcceptedAnswersAreStoredAlignedAndNotNormalised) {
    struct Case {
        int p;
        std::string typed;
        std::string stored;
    };
    // Short decimal answers are filled with blanks on the left ("5" in three cells is "  5"),
    // hexadecimal ones with zeros ("1F" is "001F"), and typed zeros stay ("007"). For parameter 8,
    // 103 and 1236 are the accepted ends of the range.
    const Case cases[] = {
        {4, "5", "  5"}, {4, "007", "007"}, {16, "1F", "001F"}, {16, "0", "0000"},
        {16, "7FFF", "7FFF"}, {8, "103", " 103"}, {8, "1236", "1236"}, {2, "7", "7"},
        {1, "ab c", "AB C"}, {6, "15", "15"}, {6, "1", " 1"},
    };
    for (const Case& c : cases) {
        Walk w;
        w.walk_to(c.p);
        w.answer(c.p, c.typed);
        w.run();
        EXPECT_EQ(w.state.value_text[c.p], c.stored) << c.p << " " << c.typed;
        // An accepted answer moves on by one. After parameter 16 this is 17, one past the list,
        // which is how a finished walk can be told from a waiting one.
        EXPECT_EQ(w.state.current_parameter, c.p + 1) << c.p << " " << c.typed;
        const ListPosition at = list_position(c.p);
        std::string shown = c.stored;
        // Text is stored without padding but its field is drawn at full width, so "AB C" has to be
        // compared as "AB C" plus two blanks.
        shown.resize(parameter(c.p).width, ' ');
        EXPECT_EQ(w.text(at.row, at.bracket_column + 1, parameter(c.p).width), shown);
        EXPECT_EQ(w.attribute(at.row, at.bracket_column + 1), plain);
    }
}

TEST(EditingLoop, RejectedAnswersGiveTheMessageAndAskAgain) {
    struct Case {
        int p;
        std::string typed;
        std::string message;
    };
    const Case cases[] = {
        {2, "8", "Entry must be in the range  0 and 7"},
        {8, "102", "Entry must be in the range  103 and 1236"},
        {8, "1237", "Entry must be in the range  103 and 1236"},
        {5, "0", "Entry must be in the range  1 and 4"},
        {16, "8000", "Hex value max is 7FFF"},
        {16, "FFFF", "Hex value max is 7FFF"},
    };
    for (const Case& c : cases) {
        // This first walk has no Esc in its script, so it stops while the message is still on the
        // screen and can be read there.
        Walk w;
        const std::string before = w.state.value_text[c.p];
        w.walk_to(c.p);
        w.answer(c.p, c.typed);
        w.run_until_waiting();
        // The fixed parts take 10 + 15 = 25 characters and blanks fill the rest of the row: the 21
        // characters of "Hex value max is 7FFF" leave 34 blanks.
        EXPECT_EQ(w.text(24, 1, 80), "MISTAKE - " + c.message + " - press <ESC> " +
                                         std::string(80 - 25 - c.message.size(), ' ')) << c.typed;
        EXPECT_EQ(w.state.value_text[c.p], before) << c.typed;

        // After Esc the same parameter is asked again with an empty field.
        Walk again;
        again.walk_to(c.p);
        again.answer(c.p, c.typed);
        again.platform.press(key::esc);
        again.run_until_waiting();
        EXPECT_EQ(again.state.current_parameter, c.p);
        EXPECT_EQ(again.state.value_text[c.p], before) << c.typed;
        EXPECT_EQ(again.text(24, 1, 79), std::string(79, ' '));
        const ListPosition at = list_position(c.p);
        EXPECT_EQ(again.attribute(at.row, at.bracket_column + 1), marked) << "the mark stays";
        EXPECT_EQ(again.text(23, 1, 6), " Enter");
        // One blank, "Enter", another blank, the label and " [" come before the first answer cell,
        // which puts it at 10 plus the label length: column 12 for a label of two letters.
        EXPECT_EQ(again.text(23, 10 + static_cast<int>(parameter(c.p).label.size()), parameter(c.p).width),
                  std::string(parameter(c.p).width, ' ')) << "an empty field";
    }
}

TEST(EditingLoop, ConfirmingWithoutTypingLeavesEveryValue) {
    Walk w;
    // A password of two letters shows that an empty confirmation keeps the old value whatever its
    // length.
    w.state.value_text[1] = "AB";
    // Odd parameters get Enter and even ones the down arrow, so both ways of confirming are
    // covered in one walk.
    for (int p = 1; p <= 16; ++p) w.platform.press(p % 2 ? key::enter : key::down);
    const ParameterTexts before = w.state.value_text;
    edit_parameters(w.console, w.state);
    EXPECT_EQ(w.state.value_text, before);
    EXPECT_EQ(w.state.current_parameter, 17);
}

TEST(EditingLoop, FiveListedEndsAfterParameterFive) {
    Walk w(5);
    w.walk_to(6);
    // Called directly and not through run(): if the walk asked for a sixth answer, ScriptExhausted
    // would escape and fail the test.
    edit_parameters(w.console, w.state);
    EXPECT_EQ(w.state.current_parameter, 6);
}

TEST(EditingLoop, BackFromFiveMarksFourAndBackFromOneReturns) {
    Walk w;
    w.walk_to(5);
    // Four Enters have led to parameter 5; the up arrow there moves the mark from row 8 back to
    // row 7.
    w.platform.press(key::up);
    w.run_until_waiting();
    EXPECT_EQ(w.state.current_parameter, 4);
    EXPECT_EQ(w.attribute(8, 36), plain);
    EXPECT_EQ(w.attribute(7, 36), marked);
    EXPECT_EQ(w.text(18, 5, 70), parameter(4).help_lines[0]);

    Walk first;
    first.platform.type("ab");
    // Esc drops the typed "ab", and with no parameter before the first one the walk returns with
    // the stored password unchanged.
    first.platform.press(key::esc);
    edit_parameters(first.console, first.state);
    EXPECT_EQ(first.state.current_parameter, 1);
    EXPECT_EQ(first.attribute(4, 36), marked) << "parameter 1 stays marked";
    EXPECT_EQ(first.state.value_text[1], "PLOVER");
}

TEST(EditingLoop, TypedPlusInTheTextFieldIsTheBackRequest) {
    Walk w;
    w.walk_to(2);
    w.platform.press(key::up);  // back to parameter 1
    // A confirmed "+" is taken as a request to go back and is never stored as the password.
    w.platform.type("+\r");     // back from parameter 1: returns
    edit_parameters(w.console, w.state);
    EXPECT_EQ(w.state.current_parameter, 1);
    EXPECT_EQ(w.state.value_text[1], "PLOVER");
}

TEST(EditingLoop, MarkPositionsOfTheRightColumn) {
    Walk w;
    w.walk_to(9);
    w.run_until_waiting();
    // Parameter 9 opens the right column at row 4, while parameter 8, just left, closes the left
    // column at row 11.
    EXPECT_EQ(w.attribute(4, 71), marked);
    EXPECT_EQ(w.attribute(11, 36), plain);
}

TEST(EditingLoop, AShorterPasswordLeavesNoTraceOfTheOldOne) {
    Walk w;
    w.platform.type("abc\r");
    w.run_until_waiting();
    EXPECT_EQ(w.state.value_text[1], "ABC");
    // "ABC" is drawn over "PLOVER", so the three blanks before the bracket show that the old tail
    // "VER" was wiped.
    EXPECT_EQ(w.text(4, 35, 8), "[ABC   ]");
}

}  // namespace
}  // namespace tlv
