// Load and save on real files: the layout byte by byte, round trips, refusals and faults.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <functional>

#include "base/fault.hpp"
#include "base/text.hpp"
#include "config_file/load_save.hpp"
#include "config_file/password_scrambling.hpp"
#include "config_file/record_codec.hpp"
#include "support/child_checks.hpp"
#include "support/defaults.hpp"
#include "support/fault_of.hpp"
#include "support/full_device.hpp"
#include "support/memory_platform.hpp"
#include "support/memory_session.hpp"
#include "support/temp_dir.hpp"

namespace tlv {
namespace {

using testing::TempDir;
using testing::fault_of;
using testing::MemorySession;

// Runs the load and save sequence on real files in a temporary directory and compares the bytes on
// disk. Loading opens the configuration and then fills the value texts in the session's state; a
// test changes them, mostly through take_answer, and saving writes them back through the same open
// configuration. Refusing closes the file first and then removes it if this run made it.
// Permission, missing-file and full-device cases expect a fault code instead.
void load(MemorySession& run) {
    open_configuration(run.configuration);
    fill_value_texts(run.state, run.configuration);
}

void save(MemorySession& run) { save_configuration(run.configuration, run.state); }

// The refusal's two steps, as the main sequence takes them.
void refuse(MemorySession& run) {
    close_configuration(run.configuration);
    remove_new_configuration(run.configuration);
}

// Each test gets its own directory. The bytes are read straight from disk, so a mistake shared by
// load and save cannot hide itself.
struct LoadSaveTest : ::testing::Test {
    TempDir dir;
    std::string saved() const { return dir.read("config.tlv"); }
};

TEST_F(LoadSaveTest, NewFileTakesTheDefaultsAndSavesThirtySixBytes) {
    MemorySession run(dir.path());
    load(run);
    EXPECT_TRUE(run.configuration.is_new());
    EXPECT_TRUE(dir.exists("config.tlv"));
    // Opening creates the file but leaves it empty; the defaults exist only in memory until the
    // save.
    EXPECT_EQ(saved(), "");
    EXPECT_EQ(run.state.value_text, testing::default_value_texts());
    save(run);
    EXPECT_EQ(saved(), testing::default_record());

    MemorySession again(dir.path());
    load(again);
    EXPECT_FALSE(again.configuration.is_new());
    EXPECT_EQ(again.state.value_text, testing::default_value_texts());
}

TEST_F(LoadSaveTest, EmptyExistingFileIsTheZeroRecord) {
    dir.write("config.tlv", "");
    MemorySession run(dir.path());
    load(run);
    EXPECT_FALSE(run.configuration.is_new());
    const auto& v = run.state.value_text;
    for (int p : {2, 3, 5}) EXPECT_EQ(v[p], "0") << p;
    for (int p : {6, 7, 8, 10, 11}) EXPECT_EQ(v[p], " 0") << p;
    for (int p : {4, 9, 12, 13, 14, 15}) EXPECT_EQ(v[p], "  0") << p;
    EXPECT_EQ(v[16], "0000");
    // Unscrambling six zero bytes does not give an empty password but the scramble values
    // themselves, so the expected text is computed the same way.
    std::string zeros(6, '\0');
    unscramble_password(zeros);
    EXPECT_EQ(v[1], zeros);
    EXPECT_EQ(saved(), "") << "loading never lengthens the file";
}

TEST_F(LoadSaveTest, ShortFileReadsZerosFromItsEnd) {
    // The file ends in the middle of a field: offset 20 is present and its high byte at 21 is not.
    // The missing byte counts as zero, giving 7, and the fields beyond the end read as 0.
    std::string bytes(21, '\0');
    bytes[20] = 7;  // low byte of nv
    dir.write("config.tlv", bytes);
    MemorySession run(dir.path());
    load(run);
    EXPECT_EQ(run.state.value_text[10], " 7");
    EXPECT_EQ(run.state.value_text[11], " 0");
    EXPECT_EQ(run.state.value_text[5], "0");
}

TEST_F(LoadSaveTest, FieldsSitAtTheirOffsets) {
    // Each integer field holds a distinct in-bounds value; the serial port is last.
    std::string record(36, '\0');
    // Writes two bytes, low byte first, over the zeros, so the record stays 36 bytes long.
    auto put = [&](int offset, int value) { record.replace(offset, 2, int16_bytes(static_cast<std::int16_t>(value))); };
    put(6, 7); put(8, 1); put(10, 254); put(12, 15); put(14, 30); put(16, 1236); put(18, 120);
    put(20, 2); put(22, 3); put(24, 11); put(26, 12); put(28, 13); put(30, 14); put(32, 0x7FFF);
    put(34, 3);
    dir.write("config.tlv", record);
    MemorySession run(dir.path());
    load(run);
    // The list is indexed by parameter number, so entry 0 is an unused blank. The password is
    // taken from the result, as its bytes are not under test here. The 3 put at offset 34 appears
    // as entry 5.
    const ParameterTexts expected{"", run.state.value_text[1], "7", "1", "254", "3", "15", "30", "1236",
                                  "120", " 2", " 3", " 11", " 12", " 13", " 14", "7FFF"};
    EXPECT_EQ(run.state.value_text, expected);
}

TEST_F(LoadSaveTest, SerialPortIsStoredLast) {
    MemorySession run(dir.path());
    load(run);
    // The two answers differ so that exchanged fields would show: parameter 5 goes to offset 34,
    // and parameter 6 takes offset 12, directly after parameter 4.
    take_answer(run.state, 5, "3", 3);
    take_answer(run.state, 6, " 1", 1);
    save(run);
    const std::string bytes = saved();
    EXPECT_EQ(bytes.substr(34, 2), std::string("\x03\0", 2));
    EXPECT_EQ(bytes.substr(12, 2), std::string("\x01\0", 2));
}

TEST_F(LoadSaveTest, InfoRoundTripsItsSixteenBitPattern) {
    std::string record(36, '\0');
    // The bytes 00 80 are 0x8000, which is -32768 as a signed number; the text must show the bit
    // pattern and not a minus sign.
    record[32] = 0x00;
    record[33] = static_cast<char>(0x80);
    dir.write("config.tlv", record);
    MemorySession run(dir.path());
    load(run);
    EXPECT_EQ(run.state.value_text[16], "8000");
    // Only the password is answered, so the save has to carry the other field through unchanged.
    take_answer(run.state, 1, "ABCDEF");
    save(run);
    EXPECT_EQ(saved().substr(32, 2), std::string("\0\x80", 2));
}

TEST_F(LoadSaveTest, SavingLeavesBytesPastTheRecordAndTheFileItself) {
    std::string bytes;
    // The values run from 200 down to 101 without repeating, so tail bytes that moved would be
    // noticed.
    for (int i = 0; i < 100; ++i) bytes += static_cast<char>(200 - i);
    dir.write("config.tlv", bytes);
    ::chmod((dir / "config.tlv").c_str(), 0604);
    struct stat before {};
    ::stat((dir / "config.tlv").c_str(), &before);
    MemorySession run(dir.path());
    load(run);
    run.state.value_text = testing::default_value_texts();
    save(run);
    const std::string after_bytes = saved();
    ASSERT_EQ(after_bytes.size(), 100u);
    EXPECT_EQ(after_bytes.substr(36), bytes.substr(36));
    struct stat after {};
    ::stat((dir / "config.tlv").c_str(), &after);
    // The same inode means the file was written in place, not replaced by a new one under its
    // name; that also keeps its mode and any hard links.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
}

TEST_F(LoadSaveTest, EveryValueWithinItsBoundsSurvivesSaveAndLoad) {
    // The passes take the lowest value, the highest and the middle one. The first creates the
    // file, and the later ones load what the pass before saved, so both kinds of opening are used.
    for (int pick = 0; pick < 3; ++pick) {
        MemorySession run(dir.path());
        load(run);
        for (int p = 2; p <= parameter_count; ++p) {
            const Parameter& row = parameter(p);
            // The hexadecimal kind starts from 0 here instead of from the minimum in its row.
            const int low = row.kind == Kind::hexadecimal ? 0 : row.minimum;
            const int value = pick == 0 ? low : pick == 1 ? row.maximum : (low + row.maximum) / 2;
            take_answer(run.state, p, value_text_of(p, static_cast<std::int16_t>(value)),
                        static_cast<std::int16_t>(value));
        }
        // Six characters, two of them above 127, to show that the password survives as raw bytes.
        take_answer(run.state, 1, std::string("P\x81Z!#") + static_cast<char>(0xFE));
        const ParameterTexts written = run.state.value_text;
        save(run);

        MemorySession again(dir.path());
        load(again);
        EXPECT_EQ(again.state.value_text, written) << "pick " << pick;
        close_configuration(again.configuration);
    }
}

TEST_F(LoadSaveTest, UnchangedExistingFileSavedAgainGivesTheSameBytes) {
    MemorySession first(dir.path());
    load(first);
    take_answer(first.state, 4, "255", 255);
    take_answer(first.state, 16, "00FF", 0xFF);
    save(first);
    const std::string bytes = saved();

    MemorySession second(dir.path());
    load(second);
    // Nothing was answered in this session, so the save must reproduce the stored bytes exactly.
    save(second);
    EXPECT_EQ(saved(), bytes);
}

// Out-of-bounds values show their last characters; a save keeps the bytes of those the user
// did not type, however short their text, and stores what the user typed as checked.
TEST_F(LoadSaveTest, OutOfBoundsValuesShowTheirLastCharactersAndKeepTheirBytes) {
    std::string record(36, '\0');
    record.replace(0, 6, "\xF4\xDC\x84\xE7\x9C\xCA");  // ABCDEF scrambled
    record.replace(6, 2, std::string("\xFD\xFF", 2));   // Language -3
    record.replace(10, 2, std::string("\xFB\xFF", 2));  // Emergency Call Timer -5
    record.replace(12, 2, std::string("\x64\x00", 2));  // TGI 100
    record.replace(16, 2, std::string("\x00\x80", 2));  // NT -32768
    record.replace(18, 2, std::string("\xE8\x03", 2));  // TA 1000
    dir.write("config.tlv", record);
    MemorySession run(dir.path());
    load(run);
    EXPECT_EQ(run.state.value_text[2], "3");
    // The cut depends on the field's width: -5 fits in three characters and keeps its sign, while
    // -3 in one character shows as 3, and " 100" in two shows as 00.
    EXPECT_EQ(run.state.value_text[4], " -5");
    EXPECT_EQ(run.state.value_text[6], "00");
    EXPECT_EQ(run.state.value_text[8], "2768");
    EXPECT_EQ(run.state.value_text[9], "000");
    // Answering marks this value as typed, with 60 as its checked number. The others must not be
    // parsed back from their texts, or -3 would be stored as 3.
    take_answer(run.state, 9, " 60", 60);
    save(run);
    std::string expected = record;
    expected.replace(18, 2, std::string("\x3C\x00", 2));  // only the typed TA changed
    EXPECT_EQ(saved(), expected);
}

TEST_F(LoadSaveTest, DefaultPasswordSettingGivesTheNewFilesPassword) {
    MemorySession run(dir.path());
    // Must be set before the load, because that is when a new file's texts are filled in.
    run.state.default_password = "SECRET";
    load(run);
    EXPECT_EQ(run.state.value_text[1], "SECRET");
}

TEST_F(LoadSaveTest, RefusalRemovesANewFileAndKeepsAnExistingOne) {
    {
        MemorySession run(dir.path());
        load(run);
        refuse(run);
        EXPECT_FALSE(dir.exists("config.tlv"));
    }
    // Longer than one record, so a refusal that cut the tail off would show too.
    const std::string bytes = std::string(36, 'k') + "tail";
    dir.write("config.tlv", bytes);
    MemorySession run(dir.path());
    load(run);
    // An edit that was never saved; refusing must not let it reach the file.
    run.state.value_text[2] = "5";
    refuse(run);
    EXPECT_EQ(saved(), bytes);
}

TEST_F(LoadSaveTest, DeletingANewFileThatVanishedIsFault53) {
    MemorySession run(dir.path());
    load(run);
    // The file goes away behind the session's back, so the removal finds nothing and reports fault
    // 53 instead of passing silently.
    std::filesystem::remove(dir / "config.tlv");
    EXPECT_EQ(fault_of([&] { refuse(run); }), 53);
}

TEST_F(LoadSaveTest, ReadOnlyFileLoadsButItsSaveIsFault75) {
    std::string record(36, '\0');
    record.replace(6, 2, int16_bytes(4));
    dir.write("config.tlv", record);
    ::chmod((dir / "config.tlv").c_str(), 0444);
    // Permission bits do not stop root, so the check runs as an ordinary user; otherwise the save
    // would succeed when the tests run as root.
    testing::check_as_unprivileged_user([&] {
        MemorySession run(dir.path());
        load(run);
        EXPECT_EQ(run.state.value_text[2], "4");
        take_answer(run.state, 1, "ABCDEF");
        EXPECT_EQ(fault_of([&] { save(run); }), 75);
    });
    EXPECT_EQ(saved(), record);
}

TEST_F(LoadSaveTest, FileThatCannotBeOpenedLeavesEmptyValueTexts) {
    dir.write("config.tlv", std::string(36, 'x'));
    ::chmod((dir / "config.tlv").c_str(), 0000);
    testing::check_as_unprivileged_user([&] {
        MemorySession run(dir.path());
        EXPECT_EQ(fault_of([&] { open_configuration(run.configuration); }), 75);
        // The fill still runs after the failed opening. An existing file that could not be read
        // must give blanks, not defaults that would look like its contents.
        fill_value_texts(run.state, run.configuration);
        EXPECT_EQ(run.state.value_text, ParameterTexts{});
    });
}

TEST_F(LoadSaveTest, NewFileThatCannotBeCreatedTakesTheDefaultsAndCannotBeSaved) {
    // A directory under the file's name makes the opening fail for root as well, so no change of
    // user is needed.
    std::filesystem::create_directory(dir / "config.tlv");
    MemorySession run(dir.path());
    EXPECT_EQ(fault_of([&] { open_configuration(run.configuration); }), 75);
    fill_value_texts(run.state, run.configuration);
    EXPECT_EQ(run.state.value_text, testing::default_value_texts());
    // Any fault will do; what counts is that the save does not report success.
    EXPECT_NE(fault_of([&] { save(run); }), 0);
}

using LoadSaveOnAFullDevice = testing::FullDevice;

TEST_F(LoadSaveOnAFullDevice, SaveIsFault61AndCanBeRepeated) {
    MemorySession run(dir.path());
    load(run);
    // Filled only after the load, which has to create the file first.
    fill_up();
    EXPECT_EQ(fault_of([&] { save(run); }), 61);
    EXPECT_EQ(dir.read("config.tlv"), "");
    // The file stays open and the record holds the scrambled password being saved.
    fill_value_texts(run.state, run.configuration);
    // Reading the texts again from the record gives the plain password, so the failed save left it
    // scrambled once and the repeat can start from good data.
    EXPECT_EQ(run.state.value_text[1], "PLOVER");
    make_room();
    save(run);
    EXPECT_EQ(dir.read("config.tlv").size(), 36u);
}

}  // namespace
}  // namespace tlv
