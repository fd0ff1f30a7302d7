// What a record file is on every system, one suite compiled for both: creation, positioned
// records, fields, names without regard to case, what is never opened, one editor at a time,
// the removal of only the file this run created, a folder renamed while the file is open, and
// a new file made whole before it has its name. Real files in a temporary directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "support/fault_of.hpp"
#include "support/record_bytes.hpp"
#include "support/temp_dir.hpp"
#include "system/record_file.hpp"

namespace tlv {
namespace {

using testing::TempDir;
using testing::fault_of;

// Names come in whatever order the directory iterator gives, which the standard leaves
// unspecified, so a caller expecting more than one must sort before comparing. Directories are
// listed beside files.
std::vector<std::string> names_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
}

// Members are built in the order declared, so dir must stay above files: the services are opened
// on dir's path, and are destroyed before the folder is. gtest builds a fresh fixture for each
// test, so no file carries over from one test to the next.
struct RecordFileContract : ::testing::Test {
    TempDir dir;
    FileServices files{dir.path()};
};

TEST_F(RecordFileContract, MissingFileIsCreatedEmptyAndReadsAsZeros) {
    EXPECT_EQ(files.find_file("config.tlv"), "");
    RecordFile file = files.open_record_file("config.tlv", 36);
    EXPECT_TRUE(file.created());
    // The file is empty, so none of the 36 bytes can come from it; the read still succeeds and the
    // buffer holds zeros instead of raising a fault.
    file.read_record(1);
    EXPECT_EQ(testing::whole_record(file), std::string(36, '\0'));
    file.close();
    EXPECT_EQ(dir.read("config.tlv"), "") << "reading never lengthens the file";
}

TEST_F(RecordFileContract, RecordsArePositionedShortOnesEndInZerosAndTheRestIsUntouched) {
    const std::string stored = testing::byte_pattern(21);
    // 21 stored bytes in a record of 36 leave 15 to be filled with zeros, in the buffer only: the
    // file is still 21 bytes long after the block.
    dir.write("config.tlv", stored);
    {
        RecordFile file = files.open_record_file("config.tlv", 36);
        EXPECT_FALSE(file.created());
        file.read_record(1);
        EXPECT_EQ(testing::whole_record(file), stored + std::string(15, '\0'));
    }
    EXPECT_EQ(dir.read("config.tlv"), stored);

    // 100 bytes are two whole records (0 to 35 and 36 to 71) and 28 bytes of a third, which the
    // buffer completes with 8 zeros.
    const std::string longer = testing::byte_pattern(100);
    dir.write("config.tlv", longer);
    RecordFile file = files.open_record_file("CONFIG.TLV", 36);
    file.read_record(3);  // bytes 72 to 99, then zeros
    EXPECT_EQ(testing::whole_record(file), longer.substr(72) + std::string(8, '\0'));
    file.map_fields({{"a", 6}, {"b", 30}});
    // The buffer still holds record 3 here. Record 1 has to be read before one field is changed,
    // because write_record stores the whole buffer: without this read, field b would carry bytes
    // of record 3 into record 1.
    file.read_record(1);
    file.set_field("a", "XY");
    file.write_record(1);
    file.close();
    // A field of 6 given two characters is filled up with four blanks. Everything from byte 6 on,
    // the rest of record 1 as well as the later records, is as stored.
    EXPECT_EQ(dir.read("config.tlv"), "XY    " + longer.substr(6));
}

TEST_F(RecordFileContract, WritingExtendsTheFile) {
    {
        RecordFile file = files.open_record_file("config.tlv", 36);
        file.map_fields({{"a", 6}, {"b", 30}});
        file.set_field("a", "XY");
        // Nothing was read or set for field b, so its 30 bytes go out as the zeros a new buffer
        // starts with; blanks pad only a field that was set.
        file.write_record(1);
        file.close();
    }
    EXPECT_EQ(dir.read("config.tlv"), "XY    " + std::string(30, '\0'));
    RecordFile file = files.open_record_file("other.tlv", 36);
    EXPECT_EQ(file.file_size(), 0);
    file.map_fields({{"all", 36}});
    file.set_field("all", testing::byte_pattern(36));
    // Record 2 starts at byte 36 and ends at 72. Record 1 was never written, and the gap this
    // leaves in the file reads as zeros.
    file.write_record(2);
    EXPECT_EQ(file.file_size(), 72) << "the length after the write, not the opening's";
    file.close();
    EXPECT_EQ(dir.read("other.tlv"), std::string(36, '\0') + testing::byte_pattern(36));
    RecordFile fields = files.open_existing_record_file("other.tlv", 36);
    EXPECT_EQ(fields.file_size(), 72);
    fields.map_fields({{"a", 6}, {"b", 30}});
    fields.set_field("a", "XY");
    // Record 4 starts at 3 * 36 = 108 and only the 6 bytes of field a are written, so the file
    // ends at 114, not at the record's end of 144.
    fields.write_fields(4, std::vector<std::string>{"a"});
    EXPECT_EQ(fields.file_size(), 3 * 36 + 6);
}

TEST_F(RecordFileContract, FieldsAreViewsOfTheBuffer) {
    dir.write("config.tlv", "ABCDEFGH");
    RecordFile file = files.open_record_file("config.tlv", 8);
    file.map_fields({{"head", 6}, {"tail", 2}});
    file.read_record(1);
    EXPECT_EQ(file.field("head"), "ABCDEF");
    EXPECT_EQ(file.field("tail"), "GH");
    file.set_field("head", "ab");
    EXPECT_EQ(file.field("head"), "ab    ");
    // A value longer than its field is cut to the field's width, so "78" is dropped and does not
    // run into tail.
    file.set_field("head", "12345678");
    EXPECT_EQ(file.field("head"), "123456");
    EXPECT_EQ(file.field("tail"), "GH");
    // An unmapped name answers with an empty value and raises nothing, so a misspelt field name
    // does not show itself as a fault.
    EXPECT_EQ(file.field("nothing"), "");
    // Nine bytes do not fit a record of 8, and the mapping is refused with fault 5.
    EXPECT_EQ(fault_of([&] { file.map_fields({{"too wide", 9}}); }), 5);
    // A record of its own, over no file, is the same buffer.
    RecordFile unfiled(8);
    // No read comes before this, so head keeps the zeros of a new buffer while tail, once set, is
    // padded with a blank.
    unfiled.map_fields({{"head", 6}, {"tail", 2}});
    unfiled.set_field("tail", "Z");
    EXPECT_EQ(unfiled.record(), std::string(6, '\0') + "Z ");
}

TEST_F(RecordFileContract, NamesMatchWithoutRegardToCaseAndNoSecondFileIsMade) {
    dir.write("CONFIG.TLV", "x");
    EXPECT_EQ(files.find_file("config.tlv"), "CONFIG.TLV");
    EXPECT_EQ(files.find_file("Config.Tlv"), "CONFIG.TLV");
    // The whole name has to match: one letter short at the end, or at the start as in the next
    // check, finds nothing.
    EXPECT_EQ(files.find_file("config.tl"), "");
    EXPECT_EQ(files.find_file("onfig.tlv"), "");
    RecordFile file = files.open_record_file("config.tlv", 36);
    EXPECT_FALSE(file.created());
    file.close();
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"CONFIG.TLV"}) << "no second file in another letter case";
}

TEST_F(RecordFileContract, ADirectoryUnderTheNameIsNeitherMatchedNorOpened) {
    std::filesystem::create_directory(dir / "config.tlv");
    EXPECT_EQ(files.find_file("config.tlv"), "");
    // find_file answers as if the name were free, yet opening must not go on to create a file: the
    // directory holds the name, and the fault is 75. Only a name that nothing holds gives 53, as
    // for missing.tlv below.
    EXPECT_EQ(fault_of([&] { files.open_record_file("config.tlv", 36); }), 75);
    EXPECT_EQ(fault_of([&] { files.open_record_file_for_reading("config.tlv", 36); }), 75)
        << "nor read, and not called missing";
    EXPECT_EQ(fault_of([&] { files.open_existing_record_file("config.tlv", 36); }), 75);
    EXPECT_EQ(fault_of([&] { files.open_record_file_for_reading("missing.tlv", 36); }), 53);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "config.tlv"));
}

TEST_F(RecordFileContract, OneEditorAtATimeAndReadersTakeNoLockCreateNothingWriteNothing) {
    EXPECT_EQ(fault_of([&] { files.open_record_file_for_reading("config.tlv", 36); }), 53);
    EXPECT_FALSE(dir.exists("config.tlv"));

    const std::string stored = testing::byte_pattern(21);
    dir.write("CONFIG.TLV", stored);
    {
        RecordFile editor = files.open_record_file("config.tlv", 36);
        // The hold counts between two openings in the same process too, not only between programs.
        // It lasts until editor leaves this block, so the openings further down succeed.
        EXPECT_EQ(fault_of([&] { files.open_record_file("config.tlv", 36); }), 70) << "a second editor";
        RecordFile reader = files.open_record_file_for_reading("config.tlv", 36);
        reader.read_record(1);
        EXPECT_EQ(testing::whole_record(reader), stored + std::string(15, '\0'));
        EXPECT_EQ(reader.file_size(), 21);
        // A reader can be told to write, but the write raises 75 and the stored bytes stay, as the
        // last check of this test confirms.
        EXPECT_EQ(fault_of([&] { reader.write_record(1); }), 75);
    }
    {
        // A new file is held the same way from its creation on, and read as any other.
        RecordFile made = files.open_record_file("other.tlv", 36);
        EXPECT_EQ(fault_of([&] { files.open_record_file("other.tlv", 36); }), 70);
        EXPECT_EQ(fault_of([&] { files.open_record_file_for_reading("other.tlv", 36).close(); }), 0);
    }
    // The order matters: the reader is opened first and kept open, so the editor opening after it
    // shows that reading holds nobody out.
    RecordFile reader = files.open_record_file_for_reading("config.tlv", 36);
    EXPECT_EQ(fault_of([&] { files.open_record_file("config.tlv", 36).close(); }), 0) << "the reader holds no lock";
    EXPECT_EQ(dir.read("CONFIG.TLV"), stored);
}

TEST_F(RecordFileContract, PathsThatAreNoFolderAre76) {
    dir.write("plain", "x");
    const FileServices under_a_file{dir / "plain"};
    const FileServices missing{dir / "gone"};
    // Building the services on a bad path raises nothing; the fault comes at the first use. A path
    // that is a plain file and one that does not exist give the same 76.
    for (const FileServices* services : {&under_a_file, &missing}) {
        EXPECT_EQ(fault_of([&] { services->find_file("config.tlv"); }), 76);
        EXPECT_EQ(fault_of([&] { services->open_record_file("config.tlv", 36); }), 76);
        // A folder that cannot be used is raised as a fault, unlike a name already taken, which
        // create_with_record reports through its result.
        EXPECT_EQ(fault_of([&] { services->create_with_record("config.tlv", testing::byte_pattern(36)); }), 76);
    }
}

TEST_F(RecordFileContract, RemovalTakesOnlyTheFileThisRunCreatedWhileTheNameIsStillIt) {
    // Removal has to work both after close and with the file still open. The first pass must
    // really free the name, or the second would open an existing file and have nothing of its own
    // to remove. Closing twice is harmless.
    for (const bool closed_first : {true, false}) {
        RecordFile made = files.open_record_file("config.tlv", 36);
        if (closed_first) made.close();
        made.remove_created();
        made.close();
        EXPECT_FALSE(dir.exists("config.tlv")) << closed_first;
    }
    {
        RecordFile made = files.open_record_file("config.tlv", 36);
        made.close();
        // Replaced by another file moved over it (made first: a file deleted and made again
        // may get the same file number where the file system reuses them).
        dir.write("config.new", "another program's");
        std::filesystem::rename(dir / "config.new", dir / "config.tlv");
        // The two removals differ when the name has passed to another file: remove_created reports
        // 53, while remove_created_if_empty stays silent. Neither touches the other program's
        // file.
        EXPECT_EQ(fault_of([&] { made.remove_created(); }), 53);
        EXPECT_EQ(fault_of([&] { made.remove_created_if_empty(); }), 0);
        EXPECT_EQ(dir.read("config.tlv"), "another program's");
        // The name has to be free again, or the next opening would find an existing file instead
        // of creating one.
        std::filesystem::remove(dir / "config.tlv");
    }
    {
        RecordFile made = files.open_record_file("config.tlv", 36);
        // The record written is all zeros, yet the file is 36 bytes long: its length decides
        // whether it is empty, not what the bytes are.
        made.write_record(1);
        made.close();
        made.remove_created_if_empty();  // the way out of a run that ends unasked
        EXPECT_EQ(dir.read("config.tlv"), std::string(36, '\0')) << "a written file stays";
    }
    // The file left by the block above is what makes this opening find one already there.
    // remove_created then does nothing and raises nothing.
    RecordFile existing = files.open_record_file("config.tlv", 36);
    EXPECT_FALSE(existing.created());
    existing.close();
    existing.remove_created();
    EXPECT_TRUE(dir.exists("config.tlv")) << "a file the run did not create is never removed";
}

// The folder is held from the start: renamed while the file is open (where the system lets
// it be renamed at all), the save and the removal still find the file where it now is.
TEST_F(RecordFileContract, AFolderRenamedWhileTheFileIsOpenChangesNothing) {
    std::filesystem::create_directory(dir / "site");
    const FileServices site{dir / "site"};
    RecordFile kept = site.open_record_file("config.tlv", 36);
    RecordFile dropped = site.open_record_file("other.tlv", 36);
    std::error_code refused;
    // The error_code form keeps a refused rename from throwing, so one test serves both outcomes
    // and the checks below look in whichever folder name holds.
    std::filesystem::rename(dir / "site", dir / "site-old", refused);
    const std::filesystem::path now = refused ? dir / "site" : dir / "site-old";
#if !defined(_WIN32)
    EXPECT_FALSE(refused) << "a POSIX folder is renamed whatever is open in it";
#endif

    kept.map_fields({{"all", 36}});
    kept.set_field("all", testing::byte_pattern(36));
    EXPECT_EQ(fault_of([&] { kept.write_record(1); }), 0) << (refused ? "not renamed" : "renamed");
    kept.close();
    dropped.close();
    EXPECT_EQ(fault_of([&] { dropped.remove_created(); }), 0);
    // The services keep working on the held folder as well: a file created after the rename lands
    // in the folder under its present name, though site was given the old path.
    EXPECT_EQ(fault_of([&] { site.create_with_record("made.tlv", testing::byte_pattern(36)); }), 0);
    EXPECT_EQ(TempDir::read_file(now / "config.tlv"), testing::byte_pattern(36));
    EXPECT_EQ(TempDir::read_file(now / "made.tlv"), testing::byte_pattern(36));
    EXPECT_FALSE(std::filesystem::exists(now / "other.tlv"));
}

// A new file by create_with_record: there whole under its name, or not at all; never over
// what holds the name, and nothing else left in the folder.
TEST_F(RecordFileContract, ANewFileIsMadeWholeAndNeverReplacesAnything) {
    const FileServices::Creation made = files.create_with_record("config.tlv", testing::byte_pattern(36));
    EXPECT_TRUE(made.made);
    EXPECT_EQ(made.fault_after, 0);
    EXPECT_EQ(dir.read("config.tlv"), testing::byte_pattern(36));

    dir.write("taken.tlv", "someone else's");
    std::filesystem::create_directory(dir / "folder.tlv");
    // The name is held in turn by a file made here, by another file and by a directory. Each
    // refusal comes back as made being false, not as a fault, and bytes of 'N' would show in the
    // checks below if something had been overwritten.
    for (const std::string name : {"config.tlv", "taken.tlv", "folder.tlv"}) {
        EXPECT_FALSE(files.create_with_record(name, std::string(36, 'N')).made) << name;
    }
    EXPECT_EQ(dir.read("config.tlv"), testing::byte_pattern(36));
    EXPECT_EQ(dir.read("taken.tlv"), "someone else's");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.tlv"));
    std::vector<std::string> names = names_in(dir.path());
    // Sorted because the iterator's order is not fixed; the exact list then proves that no working
    // file was left behind, neither by the creation nor by the three refusals.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"config.tlv", "folder.tlv", "taken.tlv"})) << "no private name left";
    // An editor finds it as any existing file.
    RecordFile file = files.open_record_file("config.tlv", 36);
    EXPECT_FALSE(file.created());
}

}  // namespace
}  // namespace tlv
