// The field editor: its key table per kind, the full-field beep, Backspace, Delete, layout.
#include <gtest/gtest.h>

#include <vector>

#include "screen/field_editor.hpp"
#include "support/memory_session.hpp"
#include "support/screen_readers.hpp"

namespace tlv {
namespace {

using testing::MemorySession;

}  // namespace

// gtest finds PrintTo through the namespace of the argument's type, so it stands outside the
// unnamed namespace, which closes above and reopens below. Typed text is printed in quotes, so an
// answer of "back" can't be taken for going back.
void PrintTo(const FieldAnswer& answer, std::ostream* out) { *out << (answer.back ? "back" : "\"" + answer.text + "\""); }

namespace {

// One row of the key table: the keys are pressed in order into a field of this kind and width. A
// row that gives no beep count demands silence.
struct Case {
    const char* what;
    Kind kind;
    int width;
    std::vector<Key> keys;
    FieldAnswer result;
    int beeps = 0;
};

TEST(FieldEditor, KeyTable) {
    using namespace key;
    // Backspace on a full field, width 2: 1 and 2 fill it, Backspace leaves 1, 3 makes 13, and 4
    // is refused with the single beep. The width 1 rows that end in a character have no Enter,
    // because the accepted character itself must end the answer.
    const Case cases[] = {
        {"text: letters in capitals, blanks kept", Kind::text, 6, {'a', 'b', ' ', 'c', enter}, {"AB C"}},
        {"text: accented letters in capitals", Kind::text, 6, {'\x84', '\x81', enter}, {"\x8E\x9A"}},
        {"text: a typed + confirmed", Kind::text, 6, {'+', enter}, {"+"}},
        {"text: Esc whatever was typed", Kind::text, 6, {'a', esc}, go_back},
        {"up arrow is Esc", Kind::text, 6, {'a', up}, go_back},
        {"down arrow is Enter", Kind::text, 6, {'a', down}, {"A"}},
        {"Enter on nothing", Kind::decimal, 3, {enter}, {""}},
        {"decimal: letters ignored silently", Kind::decimal, 3, {'a', '1', 'x', '2', enter}, {"12"}},
        {"decimal: full field beeps", Kind::decimal, 3, {'1', '2', '3', '4', enter}, {"123"}, 1},
        {"decimal: refused key into a full field does not beep", Kind::decimal, 2, {'1', '2', 'z', enter}, {"12"}},
        {"hexadecimal: f as F, g ignored", Kind::hexadecimal, 4, {'f', 'g', '1', enter}, {"F1"}},
        {"Backspace removes the last", Kind::decimal, 3, {'1', '2', backspace, '3', enter}, {"13"}},
        {"left arrow is Backspace", Kind::decimal, 3, {'1', '2', left, enter}, {"1"}},
        {"Backspace on nothing", Kind::decimal, 3, {backspace, '7', enter}, {"7"}},
        {"after Backspace on a full field one more fits", Kind::decimal, 2, {'1', '2', backspace, '3', '4', enter}, {"13"}, 1},
        {"Delete drops the answer", Kind::text, 6, {'a', 'b', del, enter}, {""}},
        {"Ctrl+Backspace drops the answer", Kind::text, 6, {'a', '\x7F', 'c', enter}, {"C"}},
        {"other keys ignored", Kind::text, 6, {'\t', right, home, f1, extended(scan::function_key(1).alt), '\x01', 'x', enter}, {"X"}},
        {"width 1 returns on the first accepted key", Kind::text, 1, {'y'}, {"Y"}},
        {"width 1: + at once", Kind::text, 1, {'+'}, {"+"}},
        {"width 1: refused keys first", Kind::decimal, 1, {'a', backspace, '4'}, {"4"}},
        {"width 1: Enter on nothing", Kind::text, 1, {enter}, {""}},
    };
    // A new session for each row keeps beeps and unread keys of one row out of the next.
    for (const Case& c : cases) {
        MemorySession s;
        for (const auto& k : c.keys) s.platform.press(k);
        EXPECT_EQ(edit_field(s.console, "Enter X", c.width, c.kind), c.result) << c.what;
        EXPECT_EQ(s.platform.beeps(), c.beeps) << c.what;
        // With the ScriptExhausted thrown when keys run out, this pins the end of the answer from
        // both sides: the editor may neither ask for a key more nor leave one unread.
        EXPECT_TRUE(s.platform.script_empty()) << c.what;
    }
}

TEST(FieldEditor, PromptLineAndEcho) {
    MemorySession s;
    s.console.move_cursor(23, 1);
    // Fills the whole row, so the 64 blanks expected after the field prove that drawing the prompt
    // clears the rest of the line.
    s.console.show_text(std::string(80, '#'));
    s.console.set_colour(7, 0);
    s.platform.type("12");
    // No Enter is typed: the editor is still waiting when the script ends, and the screen can be
    // checked in the middle of an answer.
    EXPECT_THROW(edit_field(s.console, "Enter NT", 4, Kind::decimal), ScriptExhausted);
    EXPECT_EQ(row_text(s.console.screen(), 23), " Enter NT [12  ]" + std::string(64, ' '));
    EXPECT_EQ(s.cursor_row(), 23);
    // The prompt takes columns 2 to 9, the bracket 11 and the cells 12 to 15, so after two digits
    // the cursor waits on 14.
    EXPECT_EQ(s.cursor_column(), 14);
    EXPECT_TRUE(s.console.screen().cursor_visible());
}

TEST(FieldEditor, BackspaceBlanksTheCellAndDeleteRedrawsTheLine) {
    MemorySession s;
    s.platform.type("123\b");
    // The 3 stood in column 14; Backspace must blank that cell and put the cursor back on it.
    EXPECT_THROW(edit_field(s.console, "Enter NT", 4, Kind::decimal), ScriptExhausted);
    EXPECT_EQ(s.text(23, 2, 15), "Enter NT [12  ]");
    EXPECT_EQ(s.cursor_column(), 14);

    MemorySession d;
    d.platform.type("98");
    d.platform.press(key::del);
    EXPECT_THROW(edit_field(d.console, "Enter NT", 4, Kind::decimal), ScriptExhausted);
    EXPECT_EQ(d.text(23, 2, 15), "Enter NT [    ]");
    // Column 12 is the first cell of the field: Delete takes the cursor back to the start as well
    // as dropping the text.
    EXPECT_EQ(d.cursor_column(), 12);
}

TEST(FieldEditor, SaveQuestionFieldAtColumn47) {
    MemorySession s;
    const std::string prompt = "Do you wish to save this configuration Y/N ";
    // The column depends on this length: 43 characters from column 2 end at 44, then come a blank
    // at 45, the bracket at 46 and the answer at 47.
    ASSERT_EQ(prompt.size(), 43u);
    s.platform.type("n");
    EXPECT_EQ(edit_field(s.console, prompt, 1, Kind::text).text, "N");
    EXPECT_EQ(s.text(23, 45, 4), " [N]");
    EXPECT_EQ(s.text(23, 2, 43), prompt);
}

TEST(FieldEditor, NeverLongerThanItsWidthWhateverIsTyped) {
    MemorySession s;
    // Three sevens fit, the fourth is refused and beeps, and 36 are left.
    s.platform.type(std::string(40, '7'));
    s.platform.press(key::enter);
    EXPECT_EQ(edit_field(s.console, "Enter TA", 3, Kind::decimal).text, "777");
    EXPECT_EQ(s.text(23, 11, 5), "[777]");
    EXPECT_EQ(s.platform.beeps(), 1) << "the 36 after the first refused one came during its beep";
}

// A paste of 20,000 characters into a full field, then Enter: one beep, and Enter acts as soon
// as that beep ends, not a beep per character later (2.4 hours).
TEST(FieldEditor, PasteIntoAFullFieldCostsOneBeep) {
    MemorySession s;
    s.platform.type("123");
    s.platform.type(std::string(20'000, '7'));
    s.platform.press(key::enter);
    const std::int64_t start = s.platform.monotonic_ms();
    EXPECT_EQ(edit_field(s.console, "Enter TA", 3, Kind::decimal).text, "123");
    EXPECT_EQ(s.platform.beeps(), 1);
    // By the 2.4 hours above, a beep lasts about 0.43 s (8,640 s over 20,000), so this bound has
    // room for one beep but not for three.
    EXPECT_LT(s.platform.monotonic_ms() - start, 1000);
    EXPECT_TRUE(s.platform.script_empty());
}

// A refused character typed after the beep for the one before has ended beeps again: one beep
// per refused key, as long as none comes while a beep sounds.
TEST(FieldEditor, RefusedKeysTypedAfterTheBeepEachBeep) {
    MemorySession s;
    s.platform.type("12");
    // The 600 given with each 9 sets it apart from the key before, long enough for the earlier
    // beep to have ended; without it the later nines would fall into the first beep.
    for (int i = 0; i < 3; ++i) s.platform.press(Key('9'), 600);
    s.platform.press(key::enter);
    EXPECT_EQ(edit_field(s.console, "Enter TA", 2, Kind::decimal).text, "12");
    EXPECT_EQ(s.platform.beeps(), 3);
}

// Behind a beep at most 15 other keys wait and the rest are dropped; the keys that move or end
// an answer are never dropped, wherever they stand in the burst.
TEST(FieldEditor, KeysHeldBehindABeepAreBoundedButNeverTheWayOut) {
    MemorySession s;
    s.platform.type(std::string(20, 'A'));
    s.platform.type("B");  // refused: the beep
    // Delete is held without using one of the 15 places. It empties the field before the held
    // letters arrive; in a field still full of A they would be refused and could not be counted.
    s.platform.press(key::del);
    s.platform.type("CDEFGHIJKLMNOPQRSTUVWXYZ");
    s.platform.press(key::enter);
    // C to Q are the 15 letters kept; R to Z are dropped, yet the Enter behind them still ends the
    // answer.
    EXPECT_EQ(edit_field(s.console, "Enter X", 20, Kind::text).text, "CDEFGHIJKLMNOPQ");
    EXPECT_EQ(s.platform.beeps(), 1);

    struct After {
        const char* what;
        Key key;
        FieldAnswer result;
    };
    using namespace key;
    const After cases[] = {
        {"Enter", enter, {"123"}},
        {"down arrow", down, {"123"}},
        {"Esc", esc, go_back},
        {"up arrow", up, go_back},
        {"Backspace", backspace, {"12"}},
        {"left arrow", left, {"12"}},
        {"Delete", del, {""}},
        {"Ctrl+Backspace", ctrl_backspace, {""}},
    };
    for (const After& c : cases) {
        MemorySession m;
        m.platform.type("1234");
        // Far more sevens than the 15 places, so the key under test arrives when ordinary keys are
        // already being dropped.
        m.platform.type(std::string(5000, '7'));
        m.platform.press(c.key);
        // The keys that only edit need an Enter to end the answer. After Enter or down arrow it is
        // one key too many, and the empty script checked below means it too was taken before the
        // answer came back.
        if (!c.result.back) m.platform.press(enter);
        // The held sevens meet a full field before the key acts, so Backspace leaves 12 and not
        // 127.
        EXPECT_EQ(edit_field(m.console, "Enter TA", 3, Kind::decimal), c.result) << c.what;
        EXPECT_EQ(m.platform.beeps(), 1) << c.what;
        EXPECT_TRUE(m.platform.script_empty()) << c.what;
    }
}

}  // namespace
}  // namespace tlv
