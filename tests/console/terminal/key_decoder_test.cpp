// The key decoder as one table of terminal bytes and key texts, whole and byte by byte.
#include <gtest/gtest.h>

#include <vector>

#include "console/keys.hpp"
#include "console/terminal/key_decoder.hpp"
#include "support/key_printing.hpp"
#include "support/keys_together.hpp"

namespace tlv {
namespace {

// Runs bytes through a fresh decoder on a made-up clock and returns each key it gives, in order.
// Keys are taken after every feed and once more after settle_ms of silence, so the result holds
// both the keys known at once and those that only the delay decides, such as a lone Esc.
std::vector<Key> decode(const std::string& bytes, bool byte_by_byte, std::int64_t settle_ms = 1000) {
    KeyDecoder decoder;
    std::vector<Key> keys;
    std::int64_t now = 0;
    // An empty key means nothing is ready at this time, not that the input is over, so the drain
    // is repeated after each step. The clock is captured by reference: the same lambda sees the
    // later time once now has moved.
    auto collect = [&] {
        for (Key k = decoder.next_key(now); !k.none(); k = decoder.next_key(now)) keys.push_back(k);
    };
    if (byte_by_byte) {
        for (char c : bytes) {
            // Taking keys after each single byte makes a key given too early visible: for ESC [ A
            // the first two calls must add nothing, or the result would start with Esc instead of
            // being the one Up key.
            decoder.feed(std::string(1, c), now);
            collect();
            now += 1;  // well inside the Esc delay
        }
    } else {
        decoder.feed(bytes, now);
        collect();
    }
    // With the default of 1000 ms this is far past the 50 ms Esc delay, so whatever is still
    // undecided must come out as keys or be dropped here. Three bytes fed one by one end at 3 ms
    // and are settled at 1003.
    now += settle_ms;
    collect();
    return keys;
}

// One row: the bytes sent and the complete list of keys wanted. The lists are compared whole, so
// an extra key fails a row just as a missing one does, and an empty list says that nothing may be
// typed.
struct Case {
    const char* what;
    std::string bytes;
    std::vector<Key> keys;
};

// Keeps a NUL inside the bytes: building a string from a bare literal stops at the first NUL,
// which would leave the row for the dropped NUL with no input at all.
std::string s(const char* bytes, std::size_t n) { return std::string(bytes, n); }

// The rows share one rule for Esc: before a complete key sequence it means Alt, but before an
// ordinary character it is a key of its own. ESC ESC [ A is Alt+Up, while ESC x is Esc and then x.
// Wanted characters above 0x7F are code page 437 bytes: C3 A9 (U+00E9) is wanted as 82.
const std::vector<Case>& cases() {
    // Literals are split after an escape, as in "\x1b" "A", because a hexadecimal escape takes in
    // every hex digit that follows it; unsplit, the A would become part of the number. Keep the
    // split when adding a row whose next character is 0 to 9 or a to f in either case.
    static const std::vector<Case> table = {
        {"printable", "aZ9 ~", {'a', 'Z', '9', ' ', '~'}},
        {"Enter as CR", "\r", {key::enter}},
        {"Enter as LF", "\n", {key::enter}},
        {"CR LF is one Enter", "\r\n", {key::enter}},
        {"two Enters", "\r\r", {key::enter, key::enter}},
        {"Backspace as DEL", "\x7f", {key::backspace}},
        {"Backspace as BS", "\x08", {key::backspace}},
        {"Tab and control keys as themselves", "\t\x01", {'\t', '\x01'}},
        {"NUL dropped", s("\0x", 2), {'x'}},
        {"CSI arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {key::up, key::down, key::right, key::left}},
        {"SS3 arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", {key::up, key::down, key::right, key::left}},
        {"Home and End, CSI and SS3", "\x1b[H\x1b[F\x1bOH\x1bOF", {key::home, key::end, key::home, key::end}},
        {"CSI n ~ keys", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {key::extended(scan::insert.plain), key::del, key::extended(scan::page_up.plain), key::extended(scan::page_down.plain)}},
        {"Linux console and PuTTY Home, End", "\x1b[1~\x1b[4~", {key::home, key::end}},
        {"rxvt Home, End", "\x1b[7~\x1b[8~", {key::home, key::end}},
        {"F1 to F4 as SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {key::f1, key::extended(scan::function_key(2).plain), key::extended(scan::function_key(3).plain), key::extended(scan::function_key(4).plain)}},
        {"F1 to F5 as CSI n ~", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", {key::f1, key::extended(scan::function_key(2).plain), key::extended(scan::function_key(3).plain), key::extended(scan::function_key(4).plain), key::extended(scan::function_key(5).plain)}},
        {"F6 to F12", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
         {key::extended(scan::function_key(6).plain), key::extended(scan::function_key(7).plain), key::extended(scan::function_key(8).plain), key::extended(scan::function_key(9).plain), key::extended(scan::function_key(10).plain), key::extended(scan::function_key(11).plain), key::extended(scan::function_key(12).plain)}},
        {"Linux console F1 to F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {key::f1, key::extended(scan::function_key(2).plain), key::extended(scan::function_key(3).plain), key::extended(scan::function_key(4).plain), key::extended(scan::function_key(5).plain)}},
        {"Shift+arrow is the arrow", "\x1b[1;2A", {key::up}},
        {"Ctrl+arrows", "\x1b[1;5A\x1b[1;5B\x1b[1;5C\x1b[1;5D", {key::extended(scan::up.ctrl), key::extended(scan::down.ctrl), key::extended(scan::right.ctrl), key::extended(scan::left.ctrl)}},
        {"Alt+arrows", "\x1b[1;3A\x1b[1;3D", {key::extended(scan::up.alt), key::extended(scan::left.alt)}},
        {"Ctrl+Delete, Ctrl+Home", "\x1b[3;5~\x1b[1;5H", {key::extended(scan::del.ctrl), key::extended(scan::home.ctrl)}},
        {"modified F-keys", "\x1b[1;2P\x1b[15;5~\x1b[24;3~", {key::extended(scan::function_key(1).shift), key::extended(scan::function_key(5).ctrl), key::extended(scan::function_key(12).alt)}},
        {"Esc before a sequence is Alt", "\x1b\x1b[A", {key::extended(scan::up.alt)}},
        {"Esc before an SS3 key is Alt", "\x1b\x1bOB", {key::extended(scan::down.alt)}},
        {"Esc before a modified key is Alt too", "\x1b\x1b[1;5A\x1b\x1b[3~", {key::extended(scan::up.alt), key::extended(scan::del.alt)}},
        {"Esc before a Linux console F-key is Alt", "\x1b\x1b[[A", {key::extended(scan::function_key(1).alt)}},
        {"held Esc before an arrow: Escs, then Alt with it", "\x1b\x1b\x1b[A", {key::esc, key::extended(scan::up.alt)}},
        {"Esc before an unknown sequence: dropped whole", "\x1b\x1b[99~x", {'x'}},
        {"Esc before a broken sequence is Esc", "\x1b\x1b[1\x03", {key::esc, '\x03'}},
        {"Esc before a string is Esc", "\x1b\x1b]0;t\ax", {key::esc, 'x'}},
        {"Shift+Tab", "\x1b[Z", {key::extended(scan::shift_tab.plain)}},
        {"keypad in application mode", "\x1bOp\x1bOy\x1bOk\x1bOM", {'0', '9', '+', key::enter}},
        {"keypad centre", "\x1b[E", {key::extended(scan::centre.plain)}},
        {"Esc, then letters: each its key", "\x1b" "x\x1b" "A\x1b" "q", {key::esc, 'x', key::esc, 'A', key::esc, 'q'}},
        {"Esc, then a digit or Backspace: each its key", "\x1b" "1\x1b\x7f", {key::esc, '1', key::esc, key::backspace}},
        {"Esc, then a sign", "\x1b" "!x", {key::esc, '!', 'x'}},
        {"Esc, then Tab", "\x1b\t", {key::esc, '\t'}},
        {"lone Esc", "\x1b", {key::esc}},
        {"Esc then Esc", "\x1b\x1b", {key::esc, key::esc}},
        {"bracketed paste markers dropped, text kept", "\x1b[200~12\x1b[201~", {'1', '2'}},
        {"unknown CSI dropped whole", "\x1b[99~\x1b[?1;2c\x1b[5;5;5x\x1b[1 qA", {'A'}},
        {"private and intermediate sequences dropped", "\x1b[>0;1;2c\x1b[!p", {}},
        {"unknown SS3 dropped", "\x1bOz5", {'5'}},
        {"control byte breaks a sequence", "\x1b[1\x03", {'\x03'}},
        {"over-long sequence dropped to its final byte", "\x1b[" + std::string(100, '1') + "~z", {'z'}},
        {"over-long sequence after Esc Esc dropped to its final byte", "\x1b\x1b[" + std::string(100, '1') + "~z", {'z'}},
        {"UTF-8 with a code page 437 form", "\xc3\xa9\xc3\x84\xc2\xa3", {'\x82', '\x8E', '\x9C'}},
        {"UTF-8 box character", "\xe2\x94\x80", {'\xC4'}},
        {"UTF-8 without a form dropped", "\xe2\x82\xac" "a\xf0\x9f\x98\x80" "b", {'a', 'b'}},
        {"UTF-8 glyph of a control code dropped", "\xe2\x98\xba", {}},
        {"broken UTF-8 dropped", "\xc3" "a\xff" "b\x80", {'a', 'b'}},
        {"Esc, then a UTF-8 character", "\x1b\xc3\xa9z", {key::esc, '\x82', 'z'}},
        {"operating-system command dropped to its BEL", "\x1b]0;title\ax", {'x'}},
        {"operating-system command dropped to its terminator", "\x1b]11;rgb:0/0/0\x1b\\y", {'y'}},
        {"operating-system command cut off by a key sequence", "\x1b]0;t\x1b[A", {key::up}},
        {"operating-system command cut off at its terminator", "\x1b]0;t\x1b", {}},
        {"device control string dropped to its terminator", "\x1bP1$r0m\x1b\\a", {'a'}},
        {"application program command dropped", "\x1b_Gi=1;OK\x1b\\b", {'b'}},
        {"privacy message dropped", "\x1b^secret\x1b\\c", {'c'}},
        {"start of string dropped", "\x1bXtext\x1b\\d", {'d'}},
        {"string with controls inside dropped whole", "\x1bPq\r1\t\x7f\x1b\\e", {'e'}},
        {"string cancelled by CAN or SUB", "\x1b]0;t\x18" "f\x1bPq\x1a" "g", {'f', 'g'}},
        {"long operating-system command dropped whole", "\x1b]52;c;" + std::string(5000, 'Q') + "\a" "h", {'h'}},
    };
    return table;
}

// Every row must give the same keys however the reads cut it. Fed whole, the decoder has the full
// sequence before it is asked for a key; fed byte by byte, it is asked at every unfinished prefix
// and has to hold back.
TEST(KeyDecoder, TableWholeAndByteByByte) {
    for (const Case& c : cases()) {
        EXPECT_EQ(decode(c.bytes, false), c.keys) << c.what << " (whole)";
        EXPECT_EQ(decode(c.bytes, true), c.keys) << c.what << " (byte by byte)";
    }
}

// These rows come from the shared support table, which the pseudo-terminal test sends to a running
// program and the Windows console test checks through key events. A change to a row there changes
// what all of them demand.
TEST(KeyDecoder, KeysPressedTogetherAreEachTheKeyTheyAre) {
    for (const testing::KeysTogether& c : testing::keys_together()) {
        EXPECT_EQ(decode(c.bytes, false), c.keys) << c.what << " (whole)";
        EXPECT_EQ(decode(c.bytes, true), c.keys) << c.what << " (byte by byte)";
    }
}

TEST(KeyDecoder, EscEscComesOutAtTheDelayAndLeavesNothingWaiting) {
    KeyDecoder decoder;
    decoder.feed("\x1b\x1b", 0);
    EXPECT_EQ(decoder.next_key(49), key::none);
    // Settling decides the waiting bytes without handing out a key. Afterwards no deadline is left
    // although two keys are ready, so a caller about to wait has to ask key_waiting as well: the
    // deadline alone would not tell it to go on.
    decoder.settle(50);
    EXPECT_FALSE(decoder.deadline().has_value()) << "settled before the next wait";
    EXPECT_TRUE(decoder.key_waiting());
    EXPECT_EQ(decoder.next_key(50), key::esc);
    // The second Esc comes at the same time as the first. It does not start a delay of its own,
    // which would hold it back until 100.
    EXPECT_EQ(decoder.next_key(50), key::esc);
    EXPECT_EQ(decoder.next_key(50), key::none);
}

TEST(KeyDecoder, LoneEscOnlyAfterFiftyMilliseconds) {
    KeyDecoder decoder;
    decoder.feed("\x1b", 100);
    EXPECT_EQ(decoder.next_key(100), key::none);
    // The deadline is a point on the caller's clock, not a length of time: the byte came at 100
    // and the delay is 50, so it is 150. The delay is over at that very millisecond, hence no key
    // at 149 and Esc at 150.
    EXPECT_EQ(decoder.deadline(), 150);
    EXPECT_EQ(decoder.next_key(149), key::none);
    EXPECT_EQ(decoder.next_key(150), Key('\x1b'));
    EXPECT_FALSE(decoder.deadline().has_value());
}

TEST(KeyDecoder, SequenceSplitOnASlowLinkIsOneKey) {
    // Each gap is below the delay, which runs again from every byte received.
    KeyDecoder decoder;
    decoder.feed("\x1b", 100);
    EXPECT_EQ(decoder.next_key(135), key::none);
    decoder.feed("[", 135);
    // This is 70 ms after the Esc but only 35 after the bracket. A delay counted from the first
    // byte would have run out at 150 and broken the arrow into separate keys.
    EXPECT_EQ(decoder.next_key(170), key::none);
    decoder.feed("B", 170);
    // The final byte completes the sequence, so the key is there at the time of the feed, with no
    // delay to wait out.
    EXPECT_EQ(decoder.next_key(170), key::down);
}

TEST(KeyDecoder, StringArrivingOverManyReadsIsNeverTyped) {
    // A 5000-byte clipboard command in pieces of 100 bytes, 40 ms apart (past the Esc delay
    // on every piece), with its terminator split between two reads.
    const std::string body = "\x1b]52;c;" + std::string(5000, 'Z') + "\x1b";
    KeyDecoder decoder;
    std::int64_t now = 0;
    // The body is 7 + 5000 + 1 = 5008 bytes, which makes 51 pieces. The last one holds 8 bytes and
    // ends in the ESC of the terminator, and the loop leaves the clock at 2040.
    for (std::size_t at = 0; at < body.size(); at += 100, now += 40) {
        decoder.feed(body.substr(at, 100), now);
        EXPECT_EQ(decoder.next_key(now), key::none) << "at byte " << at;
    }
    // The literal is a backslash and an x. The backslash must join the ESC of the read before to
    // end the string; if the two were not joined, an Esc or a backslash would come out ahead of
    // the x.
    decoder.feed("\\x", now);
    EXPECT_EQ(decoder.next_key(now + 1000), Key('x'));
    EXPECT_EQ(decoder.next_key(now + 1000), key::none);
}

TEST(KeyDecoder, UnterminatedStringIsGivenUpAfterQuiet) {
    KeyDecoder decoder;
    decoder.feed("\x1bPqcut off", 0);
    decoder.feed("a", 500);
    EXPECT_EQ(decoder.next_key(500), key::none) << "still inside the string";
    // The quiet time is counted from the last byte of the string, the one at 500, not from its
    // start. Once it has passed in full, the next byte is read as an ordinary key; the earlier
    // text, the a included, is never typed.
    decoder.feed("b", 500 + KeyDecoder::string_quiet_ms);
    EXPECT_EQ(decoder.next_key(500 + KeyDecoder::string_quiet_ms), Key('b'));
}

TEST(KeyDecoder, WaitingKeysAreBounded) {
    KeyDecoder decoder;
    const std::string paste(2 * KeyDecoder::most_waiting_keys, 'k');
    // No key is taken between these feeds, so twice the bound piles up and the second half has to
    // be dropped.
    for (std::size_t at = 0; at < paste.size(); at += 4096) decoder.feed(paste.substr(at, 4096), 0);
    decoder.feed("\r", 0);
    std::size_t taken = 0;
    Key last;
    for (Key k = decoder.next_key(0); !k.none(); k = decoder.next_key(0), ++taken) last = k;
    // The bound holds for the characters; the Enter is kept on top of it, which is the one extra
    // key.
    EXPECT_EQ(taken, KeyDecoder::most_waiting_keys + 1);
    EXPECT_EQ(last, key::enter) << "characters past the bound are dropped, never the Enter";
    decoder.feed("z", 1);
    EXPECT_EQ(decoder.next_key(1), Key('z')) << "room again once taken";
}

TEST(KeyDecoder, SeveralWaitingSequencesAllSettleAtTheirDelay) {
    // Found by fuzzing: an unfinished command, then Esc Esc; nothing may be left waiting.
    KeyDecoder decoder;
    // The first ESC after the bracket could begin the command's terminator, and the second shows
    // that it does not. The unfinished command then gives no key, and both Escs must come out at
    // the same 50 ms, not one delay after another.
    decoder.feed("\x1b]\x1b\x1b", 0);
    EXPECT_EQ(decoder.next_key(KeyDecoder::default_esc_delay_ms), key::esc);
    EXPECT_EQ(decoder.next_key(KeyDecoder::default_esc_delay_ms), key::esc);
    EXPECT_EQ(decoder.next_key(KeyDecoder::default_esc_delay_ms), key::none);
    EXPECT_FALSE(decoder.deadline().has_value());
}

// A character whose bytes a slow link parts by more than the Esc delay is still that
// character, and while it waits for its rest no deadline wakes the wait.
TEST(KeyDecoder, CharacterSplitPastTheEscDelayIsTakenWhole) {
    const std::pair<std::string, Key> cases[] = {
        {"\xc3\xa9", Key('\x82')},      // é, two bytes
        {"\xe2\x94\x80", Key('\xC4')},  // ─, three bytes
    };
    for (const auto& [bytes, wanted] : cases) {
        KeyDecoder decoder;
        std::int64_t now = 0;
        // Feeds all bytes but the last, 250 ms apart, and looks for a key 200 ms after each, four
        // times the Esc delay. The three-byte character gets its bytes at 0, 250 and 500.
        for (std::size_t i = 0; i + 1 < bytes.size(); ++i, now += 5 * KeyDecoder::default_esc_delay_ms) {
            decoder.feed(bytes.substr(i, 1), now);
            EXPECT_EQ(decoder.next_key(now + 4 * KeyDecoder::default_esc_delay_ms), key::none);
            EXPECT_FALSE(decoder.deadline().has_value()) << "byte " << i;
        }
        decoder.feed(bytes.substr(bytes.size() - 1), now);
        EXPECT_EQ(decoder.next_key(now), wanted) << bytes.size() << " bytes";
        EXPECT_EQ(decoder.next_key(now + 1000), key::none);
    }
    // Broken by the next key instead: that key is read as itself, at once.
    KeyDecoder decoder;
    decoder.feed("\xc3", 0);
    EXPECT_EQ(decoder.next_key(1000), key::none);
    // A carriage return cannot continue a UTF-8 character, so the half character is dropped
    // without a trace and the Enter is given at the time it arrives.
    decoder.feed("\r", 2000);
    EXPECT_EQ(decoder.next_key(2000), key::enter);
}

// A sequence arriving byte by byte is waited for up to 64 bytes before its final one: one of
// 65 bytes in all is still its key, one of 66 is dropped to its final byte.
TEST(KeyDecoder, SequencesAreWaitedForUpTo64Bytes) {
    // Builds a Ctrl+Up of an exact length: 2 bytes of opening, length - 6 zeros and the 4 bytes
    // 1;5A. Leading zeros leave the parameter's value at 1, so only the length differs. The length
    // must be at least 6, or the unsigned subtraction wraps round.
    const auto ctrl_up = [](std::size_t length) { return "\x1b[" + std::string(length - 6, '0') + "1;5A"; };
    ASSERT_EQ(ctrl_up(65).size(), 65u);
    const std::pair<std::string, std::vector<Key>> cases[] = {
        {ctrl_up(64) + "x", {key::extended(scan::up.ctrl), 'x'}},
        {ctrl_up(65) + "x", {key::extended(scan::up.ctrl), 'x'}},
        {ctrl_up(66) + "x", {'x'}},
        {ctrl_up(67) + "x", {'x'}},
    };
    // The x after each sequence shows where dropping stops: the final A must go with the sequence
    // and the x must stay. The size less one leaves that x out of the reported length.
    for (const auto& [bytes, keys] : cases) EXPECT_EQ(decode(bytes, true), keys) << bytes.size() - 1 << " bytes";
}

TEST(KeyDecoder, LongerDelayFromTheSetting) {
    // The first option is the Esc delay in milliseconds, the second whether input is read as
    // UTF-8. The limit is exact here too: nothing at 299, Esc at 300.
    KeyDecoder decoder(KeyDecoder::Options{300, true});
    decoder.feed("\x1b", 0);
    EXPECT_EQ(decoder.next_key(299), key::none);
    EXPECT_EQ(decoder.next_key(300), Key('\x1b'));
}

// ESC followed by [ or O may be the start of a sequence, so it is held, and when nothing follows
// it becomes the Alt chord, unlike ESC x, which is two keys. With parameters already read it can
// no longer be a chord, and nothing is typed.
TEST(KeyDecoder, IncompleteSequenceSettledByTheDelay) {
    const std::pair<std::string, std::vector<Key>> cases[] = {
        {"\x1b[", {key::extended(alt_scan_code('['))}},   // Alt+[
        {"\x1bO", {key::extended(alt_scan_code('o'))}},   // Alt+O
        {"\x1b[1;5", {}},       // cut off: dropped
        {"\xc3", {}},           // half a character
    };
    for (const auto& [bytes, keys] : cases) EXPECT_EQ(decode(bytes, false), keys) << bytes.size();
}

TEST(KeyDecoder, Latin1WithoutUtf8) {
    // With UTF-8 off each byte is a whole Latin-1 character, so E9 and C4 give 82 and 8E, the same
    // keys as C3 A9 and C3 84 in the table. Read as UTF-8, E9 would open a three-byte character
    // and wait for the rest.
    KeyDecoder decoder(KeyDecoder::Options{25, false});
    decoder.feed("\xe9\xc4", 0);
    EXPECT_EQ(decoder.next_key(0), Key('\x82'));
    EXPECT_EQ(decoder.next_key(0), Key('\x8E'));
}

}  // namespace
}  // namespace tlv
