// `tlvfile set` and `tlvfile new` through the built program: each kind's good and bad values,
// the messages, and the bytes the file holds afterwards.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <future>
#include <iostream>
#include <memory>
#include <random>

#include <filesystem>
#include <string>
#include <vector>

#include "support/defaults.hpp"
#include "support/locked_by_child.hpp"
#include "support/program_run.hpp"
#include "support/record_offsets.hpp"
#include "support/temp_dir.hpp"
#include "support/tlvfile_run.hpp"
#include "system/record_file.hpp"

namespace tlv {
namespace {

using testing::ProgramRun;
using testing::TempDir;
using testing::tlvfile;
using testing::default_record;

using testing::scrambled;

// The default record with the bytes from an offset replaced.
std::string default_record_with(std::size_t offset, const std::string& bytes) {
    std::string record = default_record();
    record.replace(offset, bytes.size(), bytes);
    return record;
}

std::string lines(const std::vector<std::string>& each) {
    std::string all;
    for (const std::string& line : each) all += "tlvfile: " + line + "\n";
    return all;
}

TEST(TlvfileSet, ValuesAreTakenAsTheScreenTakesThem) {
    struct Case {
        std::vector<std::string> arguments;
        std::size_t offset;
        std::string bytes;  // at the offset afterwards
    };
    const Case cases[] = {
        // Names: short names in any letter case, and numbers.
        {{"language=7"}, 6, {"\x07\0", 2}},
        {{"LANGUAGE=3"}, 6, {"\x03\0", 2}},
        {{"2=5"}, 6, {"\x05\0", 2}},
        // Decimal: up to the bounds and the width, leading zeros as typed.
        {{"sync=1"}, 8, {"\x01\0", 2}},
        {{"emergency_timer=255"}, 10, {"\xff\0", 2}},
        {{"emergency_timer=007"}, 10, {"\x07\0", 2}},
        {{"com_port=4"}, 34, {"\x04\0", 2}},
        {{"tgi=15"}, 12, {"\x0f\0", 2}},
        {{"nt=1236"}, 16, {"\xd4\x04", 2}},
        {{"nt=0103"}, 16, {"\x67\0", 2}},
        {{"nc2_time_share=0"}, 30, {"\0\0", 2}},
        // Hexadecimal: one to four digits in either case, up to 7FFF.
        {{"info_rqr=7fff"}, 32, {"\xff\x7f", 2}},
        {{"16=a"}, 32, {"\x0a\0", 2}},
        // The number bases: hexadecimal as the screen takes it, 0x as scripts write it.
        {{"info_rqr=300"}, 32, {"\x00\x03", 2}},
        {{"info_rqr=0x12C"}, 32, {"\x2c\x01", 2}},
        {{"info_rqr=0X7fff"}, 32, {"\xff\x7f", 2}},
        // The password: upper-cased as the field editor does, code page 437 from UTF-8.
        {{"password=secret"}, 0, scrambled("SECRET")},
        {{"1=\xc3\xa4" "bc-12"}, 0, scrambled("\x8e" "BC-12")},
        // A later value for the same parameter wins.
        {{"tgi=3", "tgi=4"}, 12, {"\x04\0", 2}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("config.tlv", default_record());
        std::vector<std::string> arguments{"set"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProgramRun run = tlvfile(dir, arguments);
        EXPECT_EQ(run.status, 0) << c.arguments.front() << ": " << run.err;
        const std::string record = default_record_with(c.offset, c.bytes);
        // A value the file already holds writes nothing, and says so.
        EXPECT_EQ(run.out + run.err, record == default_record() ? "tlvfile: config.tlv: unchanged\n" : "")
            << c.arguments.front();
        EXPECT_EQ(dir.read("config.tlv"), record) << c.arguments.front();
    }
}

TEST(TlvfileSet, ValuesTheScreenRefusesAreRefusedWithItsMessagesAndNothingIsWritten) {
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> refusals;  // the lines on stderr
    };
    const Case cases[] = {
        // Names and the form of an argument.
        {{"bogus=1"}, {"bogus=1: no parameter is named bogus"}},
        {{"17=1"}, {"17=1: no parameter is named 17"}},
        // Decimal: bounds, width, digits only, never empty.
        {{"language=8"}, {"language=8: Entry must be in the range  0 and 7"}},
        {{"language=12"}, {"language=12: takes at most 1 digit"}},
        {{"emergency_timer=256"}, {"emergency_timer=256: Entry must be in the range  0 and 255"}},
        {{"emergency_timer=1000"}, {"emergency_timer=1000: takes at most 3 digits"}},
        {{"com_port=0"}, {"com_port=0: Entry must be in the range  1 and 4"}},
        {{"tgi=0"}, {"tgi=0: Entry must be in the range  1 and 15"}},
        {{"nt=102"}, {"nt=102: Entry must be in the range  103 and 1236"}},
        {{"tgg=+5"}, {"tgg=+5: takes the digits 0 to 9 only"}},
        {{"tgg= 5"}, {"tgg= 5: takes the digits 0 to 9 only"}},
        {{"tgg=-1"}, {"tgg=-1: takes the digits 0 to 9 only"}},
        {{"tgg="}, {"tgg=: an empty value is not taken"}},
        // Hexadecimal: up to 7FFF, four digits, hexadecimal digits only.
        {{"info_rqr=8000"}, {"info_rqr=8000: Hex value max is 7FFF"}},
        {{"info_rqr=12345"}, {"info_rqr=12345: takes at most 4 digits"}},
        {{"info_rqr=0x"}, {"info_rqr=0x: takes the hexadecimal digits 0 to 9 and A to F only"}},
        {{"info_rqr=0x8000"}, {"info_rqr=0x8000: Hex value max is 7FFF"}},
        {{"info_rqr=0x12345"}, {"info_rqr=0x12345: takes at most 4 digits"}},
        // The password: its rule, and only characters a keyboard types; never repeated.
        {{"password=abc"}, {"password: PASSWORD must have 6 characters with NO spaces"}},
        {{"password=ab cde"}, {"password: PASSWORD must have 6 characters with NO spaces"}},
        {{"password=abcdefg"}, {"password: PASSWORD must have 6 characters with NO spaces"}},
        {{"password=abc\xc2\xa0" "de"}, {"password: PASSWORD must have 6 characters with NO spaces"}},
        {{"password=\xe2\x82\xac" "uro12"},
         {"password: takes only characters that can be typed: U+20AC has no code page 437 form"}},
        {{"password=\xe2\x98\xba" "abcde"},
         {"password: takes only characters that can be typed: U+263A is code page 437's picture of a control character"}},
        {{"password=ab\x07" "cdef"}, {"password: takes only characters that can be typed: U+0007 is a control character"}},
        // A Latin-1 locale's \xc3\x84, as its one byte: it is what is not UTF-8.
        {{"password=\xc4" "bcdef"}, {"password: takes UTF-8, whatever the locale: byte C4 is not UTF-8"}},
        // Good values beside bad ones: a line for each bad one, and nothing is written.
        {{"tgi=3", "tgg=99", "nt=2000", "ta=60"},
         {"tgg=99: Entry must be in the range  1 and 30",
          "nt=2000: Entry must be in the range  103 and 1236"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("config.tlv", default_record());
        std::vector<std::string> arguments{"set"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProgramRun run = tlvfile(dir, arguments);
        EXPECT_EQ(run.status, 1) << c.arguments.front();
        EXPECT_EQ(run.err, lines(c.refusals)) << c.arguments.front();
        EXPECT_EQ(run.out, "") << c.arguments.front();
        EXPECT_EQ(dir.read("config.tlv"), default_record()) << c.arguments.front();
    }
}

TEST(TlvfileSet, ParametersNotNamedKeepTheirStoredBytes) {
    TempDir dir;
    // Values no screen would write: a password with a blank and a zero byte, TGI 100, info 8000.
    std::string record = scrambled(std::string("AB \0CD", 6)) + std::string(30, '\0');
    record[12] = 100;
    record[33] = '\x80';
    dir.write("config.tlv", record + "tail");
    const ProgramRun run = tlvfile(dir, {"set", "--force", "-f", "config.tlv", "nt=500"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "tlvfile: config.tlv: 40 bytes long, not 36: only its first 36 bytes were written\n");
    record[16] = '\xf4';
    record[17] = '\x01';
    EXPECT_EQ(dir.read("config.tlv"), record + "tail") << "bytes from 36 on are never touched";
}

TEST(TlvfileSet, AShortFileBecomesAWholeRecordAndIsSaidSo) {
    TempDir dir;
    dir.write("config.tlv", default_record().substr(0, 21));
    const ProgramRun run = tlvfile(dir, {"set", "tgi=3"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "tlvfile: config.tlv: 21 bytes long, not 36: it now holds the whole record\n");
    std::string record(36, '\0');
    record.replace(0, 21, default_record().substr(0, 21));  // the missing bytes read as zeros
    record.replace(12, 2, std::string("\x03\0", 2));
    EXPECT_EQ(dir.read("config.tlv"), record);
}

TEST(TlvfileSet, AFileLongerThanARecordIsLeftAsItIsUnlessForcedBesideTheOthersWritten) {
    TempDir dir;
    const std::string notes = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20\n21\n22\n23\n";
    const std::string left_long = "60 bytes long, not 36: longer than a record, it may not be a configuration file; "
                                  "nothing was written (set --force writes it)";
    struct Case {
        std::vector<std::string> options;
        int status;
        bool written;  // notes.txt
    };
    const Case cases[] = {
        {{}, 2, false},
        {{"-n"}, 2, false},  // a dry run says what the run would do
        {{"--force"}, 0, true},
    };
    for (const Case& c : cases) {
        dir.write("notes.txt", notes);
        dir.write("a.tlv", default_record());
        std::vector<std::string> arguments{"set", "--json-lines", "-q"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.insert(arguments.end(), {"-f", "a.tlv", "-f", "notes.txt", "tgi=3"});
        const ProgramRun run = tlvfile(dir, arguments);
        const std::string what = c.options.empty() ? "set" : c.options[0];
        EXPECT_EQ(run.status, c.status) << what << ": " << run.err;
        const bool dry_run = !c.options.empty() && c.options[0] == "-n";
        EXPECT_EQ(dir.read("a.tlv"), dry_run ? default_record() : default_record_with(12, {"\x03\0", 2}))
            << what << ": the other file is written all the same";
        if (c.written) {
            EXPECT_EQ(dir.read("notes.txt").substr(36), notes.substr(36)) << what;
            EXPECT_NE(dir.read("notes.txt"), notes) << what;
            continue;
        }
        EXPECT_EQ(dir.read("notes.txt"), notes) << what;
        EXPECT_EQ(run.err, "tlvfile: notes.txt: " + left_long + "\n") << what;
        const std::string second = run.out.substr(run.out.find('\n') + 1);
        EXPECT_EQ(second, "{\"file\":\"notes.txt\",\"written\":false,\"too_long\":{\"length\":60,\"message\":\"" +
                              left_long + "\"}}\n")
            << what;
    }
    // Nothing to change in it: nothing to refuse.
    dir.write("long.tlv", default_record() + "tail");
    const ProgramRun unchanged = tlvfile(dir, {"set", "-f", "long.tlv", "tgi=5"});
    EXPECT_EQ(unchanged.status, 0) << unchanged.err;
    EXPECT_EQ(unchanged.err, "tlvfile: long.tlv: unchanged\n");
}

TEST(TlvfileSet, NeedsAFileAndRefusesOneItMayNotWrite) {
    TempDir dir;
    ProgramRun run = tlvfile(dir, {"set", "tgi=3"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "tlvfile: config.tlv: fault 53 (file not found); nothing was written\n");
    EXPECT_FALSE(dir.exists("config.tlv"));

    dir.write("CONFIG.TLV", default_record());
    ::chmod((dir / "CONFIG.TLV").c_str(), 0444);
    run = tlvfile(dir, {"set", "tgi=3"}, {{}, true});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "tlvfile: config.tlv: fault 75 (access to the file refused); nothing was written\n");
    EXPECT_EQ(dir.read("CONFIG.TLV"), default_record());

    ::chmod((dir / "CONFIG.TLV").c_str(), 0666);
    run = tlvfile(dir, {"set", "tgi=3"});
    EXPECT_EQ(run.status, 0) << "found without regard to case: " << run.err;
    EXPECT_EQ(dir.read("CONFIG.TLV"), default_record_with(12, {"\x03\0", 2}));
    EXPECT_FALSE(dir.exists("config.tlv"));
}

// A folder named as an argument stands for the configuration file in it (folders_test.cpp);
// held by the name of the file itself, it is refused.
TEST(TlvfileFiles, ANameHeldByAnythingButARegularFileIsRefusedAndNothingIsWritten) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo.tlv").c_str(), 0644), 0);
    const std::string refused = ": fault 75 (access to the file refused)";
    for (const std::string file : {"fifo.tlv", "/dev/null"}) {
        const struct {
            std::vector<std::string> arguments;
            std::string err;
        } cases[] = {
            {{"show", "-f", file}, "tlvfile: " + file + refused + "\n"},
            {{"check", "-f", file}, "tlvfile: " + file + refused + "\n"},
            {{"set", "-f", file, "tgi=3"}, "tlvfile: " + file + refused + "; nothing was written\n"},
            {{"new", "--force", "-f", file}, "tlvfile: " + file + refused + "; nothing was written\n"},
        };
        for (const auto& c : cases) {
            const ProgramRun run = tlvfile(dir, c.arguments);
            EXPECT_EQ(run.status, 2) << c.arguments[0] << " " << file;
            EXPECT_EQ(run.err, c.err) << c.arguments[0] << " " << file;
        }
    }
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "fifo.tlv"));

    // The name tlvfile looks for by default, held by a directory.
    std::filesystem::create_directory(dir / "config.tlv");
    const ProgramRun run = tlvfile(dir, {"show"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "tlvfile: config.tlv" + refused + "\n");
}

TEST(TlvfileSet, AFileHeldByAnEditorIsRefusedButStillReadable) {
    TempDir dir;
    dir.write("config.tlv", default_record());
    // The exclusive lock of an editor, held by this process while the program runs.
    RecordFile editor = FileServices{dir.path()}.open_record_file("config.tlv", 36);
    ProgramRun run = tlvfile(dir, {"set", "tgi=3"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "tlvfile: config.tlv: fault 70 (write-protected, or locked by another program); nothing was written\n");
    EXPECT_EQ(dir.read("config.tlv"), default_record());
    // Nothing to change: read without a lock, and passed.
    const std::string tgi = tlvfile(dir, {"get", "tgi"}).out;
    run = tlvfile(dir, {"set", "tgi=" + tgi.substr(0, tgi.size() - 1)});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "tlvfile: config.tlv: unchanged\n");
    run = tlvfile(dir, {"show"});
    EXPECT_EQ(run.status, 0) << run.err;
    run = tlvfile(dir, {"check"});
    EXPECT_EQ(run.status, 0) << run.err;
}

// Another program's lock, as an editor of either kind takes it.
bool whole_file_lock(int fd) { return ::flock(fd, LOCK_EX) == 0; }
bool record_lock(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_len = 36;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

TEST(TlvfileWrite, ALockedFileIsWaitedForUpToTheRunsDeadlineThenFault70) {
    TempDir dir;
    const std::string held = "tlvfile: config.tlv: fault 70 (write-protected, or locked by another program); nothing was written\n";
    const std::vector<std::vector<std::string>> commands{{"set", "tgi=3"}, {"new", "--force", "tgi=3"}};
    for (const std::vector<std::string>& command : commands) {
        for (bool (*lock)(int) : {whole_file_lock, record_lock}) {
            dir.write("config.tlv", default_record());
            const testing::LockedByChild editor(dir / "config.tlv", O_RDWR, lock);
            ASSERT_TRUE(editor.holding());
            std::vector<std::string> arguments{command[0], "--wait", "0.3"};
            arguments.insert(arguments.end(), command.begin() + 1, command.end());
            const auto start = std::chrono::steady_clock::now();
            const ProgramRun run = tlvfile(dir, arguments);
            EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300)) << command[0];
            EXPECT_EQ(run.status, 2) << command[0];
            EXPECT_EQ(run.err, held) << command[0];
            EXPECT_EQ(dir.read("config.tlv"), default_record()) << command[0];
        }
        // The lock given up while the run waits: the file is written.
        dir.write("config.tlv", default_record());
        auto editor = std::make_unique<testing::LockedByChild>(dir / "config.tlv", O_RDWR, whole_file_lock);
        ASSERT_TRUE(editor->holding());
        std::vector<std::string> arguments{command[0], "--wait", "600"};
        arguments.insert(arguments.end(), command.begin() + 1, command.end());
        std::future<ProgramRun> waiting = std::async(std::launch::async, [&] { return tlvfile(dir, arguments); });
        EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout)
            << command[0] << ": it waits while the lock is held";
        editor.reset();
        const ProgramRun run = waiting.get();
        EXPECT_EQ(run.status, 0) << command[0] << ": " << run.err;
        EXPECT_EQ(dir.read("config.tlv"), default_record_with(12, {"\x03\0", 2})) << command[0];
    }
}

TEST(TlvfileWrite, AWriteThatFailsLeavesTheFileAsItWasAndNoNewFileBehind) {
    TempDir dir;
    dir.write("config.tlv", default_record());
    testing::RunOptions no_room;
    no_room.file_size_limit = 0;
    ProgramRun run = tlvfile(dir, {"set", "tgi=3"}, no_room);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "tlvfile: config.tlv: fault 61 (the disk is full or the file too large); nothing was written\n");
    EXPECT_EQ(dir.read("config.tlv"), default_record());

    run = tlvfile(dir, {"new", "-f", "new.tlv"}, no_room);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "tlvfile: new.tlv: fault 61 (the disk is full or the file too large); nothing was written\n");
    EXPECT_FALSE(dir.exists("new.tlv"));
}

// Killed at any moment, `new` leaves either no file or the whole record: never an empty or a
// partial one that a later `new` would refuse as existing. The moments are spread over the
// time one whole run takes.
TEST(TlvfileNew, AKillAtAnyMomentLeavesNoFileOrTheWholeRecord) {
    TempDir dir;
    const auto start = [&] {
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
            if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
            ::execl(TLVFILE_PROGRAM, TLVFILE_PROGRAM, "new", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return child;
    };
    // The time of a whole run: the middle one of five.
    std::vector<long> times;
    for (int run = 0; run < 5; ++run) {
        const auto begun = std::chrono::steady_clock::now();
        ::waitpid(start(), nullptr, 0);
        times.push_back(static_cast<long>(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begun).count()));
        ASSERT_EQ(dir.read("config.tlv"), default_record());
        std::filesystem::remove(dir / "config.tlv");
    }
    std::sort(times.begin(), times.end());
    const long run_us = times[2];

    std::mt19937 random(12345);
    std::uniform_int_distribution<long> moment(0, run_us * 3 / 2);
    int whole = 0;
    int none = 0;
    for (int run = 0; run < 200; ++run) {
        const pid_t child = start();
        ::usleep(static_cast<useconds_t>(moment(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // Nothing but the file itself, whole or not at all: no name of the making left over.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            ASSERT_EQ(entry.path().filename(), "config.tlv") << "run " << run << " left it behind";
        }
        if (!dir.exists("config.tlv")) {
            ++none;
            continue;
        }
        ASSERT_EQ(dir.read("config.tlv"), default_record()) << "run " << run << " left a file of "
                                                             << dir.read("config.tlv").size() << " bytes";
        ++whole;
        std::filesystem::remove(dir / "config.tlv");
    }
    // Both outcomes were met: the kills fell before and after the file took its name.
    std::cout << "killed runs: " << none << " left no file, " << whole << " the whole record\n";
    EXPECT_GT(none, 0);
    EXPECT_GT(whole, 0);
}

TEST(TlvfileNew, WritesTheDefaultsAndTheValuesGiven) {
    struct Case {
        std::vector<std::string> arguments;
        std::string setting;  // TLVCONFIG_DEFAULT_PASSWORD, when not empty
        std::string record;
    };
    const Case cases[] = {
        {{}, "", default_record()},
        {{}, "Secret", default_record_with(0, scrambled("SECRET"))},  // as typed: capitals
        {{"tgg=30", "password=xyz123"}, "SECRET", default_record_with(0, scrambled("XYZ123")).replace(14, 1, "\x1e")},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::vector<std::string> arguments{"new"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        testing::RunOptions options;
        if (!c.setting.empty()) options.environment = {{"TLVCONFIG_DEFAULT_PASSWORD", c.setting}};
        const ProgramRun run = tlvfile(dir, arguments, options);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(dir.read("config.tlv"), c.record) << c.setting;
    }
}

TEST(TlvfileNew, RefusesAnExistingFileABadValueAndABadSetting) {
    TempDir dir;
    const std::string tail(64, 'T');
    dir.write("Config.TLV", default_record_with(12, {"\x07\0", 2}) + tail);
    ProgramRun run = tlvfile(dir, {"new"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "tlvfile: config.tlv: the file exists; --force replaces its values\n");
    EXPECT_EQ(dir.read("Config.TLV"), default_record_with(12, {"\x07\0", 2}) + tail);

    // A file longer than a record may be no configuration file: new never replaces it.
    run = tlvfile(dir, {"new", "--force"});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.err, "tlvfile: config.tlv: 100 bytes long, not 36: longer than a record, it may not be a "
                       "configuration file; nothing was written (set --force writes it)\n");
    EXPECT_EQ(dir.read("Config.TLV"), default_record_with(12, {"\x07\0", 2}) + tail);
    dir.write("Config.TLV", default_record_with(12, {"\x07\0", 2}));
    run = tlvfile(dir, {"new", "--force"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(dir.read("Config.TLV"), default_record());

    run = tlvfile(dir, {"new", "-f", "other.tlv", "tgi=0"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tlvfile: tgi=0: Entry must be in the range  1 and 15\n");
    EXPECT_FALSE(dir.exists("other.tlv"));

    run = tlvfile(dir, {"new", "-f", "other.tlv"}, {{{"TLVCONFIG_DEFAULT_PASSWORD", "AB CDE"}}, false});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "tlvfile: TLVCONFIG_DEFAULT_PASSWORD must be exactly 6 characters with no spaces\n");
    EXPECT_FALSE(dir.exists("other.tlv"));
}

}  // namespace
}  // namespace tlv
