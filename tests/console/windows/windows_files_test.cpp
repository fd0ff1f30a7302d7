// Record files on Windows, on real files in a temporary directory: names found without
// regard to case past directories, hidden and system files; one editor at a time; positioned
// records; the faults real conditions raise.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>

#include "console/fault.hpp"
#include "console/folder_listing.hpp"
#include "console/record_file.hpp"
#include "console/windows/created_file_guard.hpp"
#include "console/windows/native_file.hpp"
#include "support/temp_dir.hpp"

namespace tlv {
namespace {

using testing::TempDir;

int fault_of(const std::function<void()>& call) {
    try {
        call();
    } catch (const Fault& f) {
        return f.fault_code;
    }
    return 0;
}

std::string pattern(std::size_t size) {
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i) bytes += static_cast<char>(i * 7 + 1);
    return bytes;
}

// The record buffer, seen through one field over all of it.
std::string record_of(RecordFile& file) {
    file.map_fields({{"all", 36}});
    return file.field("all");
}

struct WindowsFilesTest : ::testing::Test {
    TempDir dir;
    FileServices files{dir.path()};

    void set_attributes(const std::string& name, DWORD attributes) const {
        ASSERT_TRUE(SetFileAttributesW((dir / name).c_str(), attributes)) << name;
    }
};

TEST_F(WindowsFilesTest, FindsTheStoredNameWithoutRegardToCase) {
    dir.write("CONFIG.TLV", "x");
    EXPECT_EQ(files.find_file("config.tlv"), "CONFIG.TLV");
    EXPECT_EQ(files.find_file("Config.Tlv"), "CONFIG.TLV");
    EXPECT_EQ(files.find_file("config.tl"), "");
    EXPECT_EQ(files.find_file("onfig.tlv"), "");
}

TEST_F(WindowsFilesTest, DirectoriesHiddenAndSystemFilesNeverMatch) {
    std::filesystem::create_directory(dir / "config.tlv");
    EXPECT_EQ(files.find_file("config.tlv"), "");
    EXPECT_EQ(fault_of([&] { files.open_record_file("config.tlv", 36); }), 75) << "a directory is never opened";
    EXPECT_EQ(fault_of([&] { files.open_record_file_for_reading("config.tlv", 36); }), 75)
        << "nor read, and not called missing";
    EXPECT_EQ(fault_of([&] { files.open_record_file_for_reading("missing.tlv", 36); }), 53);

    TempDir other;
    const FileServices in_other{other.path()};
    other.write("config.tlv", "x");
    for (const DWORD attribute : {FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM}) {
        ASSERT_TRUE(SetFileAttributesW((other / "config.tlv").c_str(), attribute));
        EXPECT_EQ(in_other.find_file("config.tlv"), "") << attribute;
    }
    ASSERT_TRUE(SetFileAttributesW((other / "config.tlv").c_str(), FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(in_other.find_file("config.tlv"), "config.tlv") << "an archived file is an ordinary one";
}

TEST_F(WindowsFilesTest, TheFolderListingPassesOverWhatTheFindPassesOver) {
    dir.write("hidden.tlv", "x");
    dir.write("system.tlv", "x");
    dir.write("Plain.TLV", "x");
    std::filesystem::create_directory(dir / "folder.tlv");
    std::filesystem::create_directory(dir / "Hidden folder");
    set_attributes("hidden.tlv", FILE_ATTRIBUTE_HIDDEN);
    set_attributes("system.tlv", FILE_ATTRIBUTE_SYSTEM);
    set_attributes("Hidden folder", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY);
    const FolderListing listing = FolderListing::read(dir.path());
    for (const char* name : {"hidden.tlv", "system.tlv", "plain.tlv", "PLAIN.TLV", "folder.tlv", "missing.tlv"}) {
        EXPECT_EQ(listing.find_file(name), files.find_file(name)) << name;
    }
    EXPECT_EQ(listing.find_file("plain.tlv"), "Plain.TLV");
    EXPECT_EQ(listing.folders(), (std::vector<std::string>{"Hidden folder", "folder.tlv"}))
        << "a hidden folder is still walked";
}

TEST_F(WindowsFilesTest, MissingFileIsCreatedEmptyAndReadsAsZeros) {
    RecordFile file = files.open_record_file("config.tlv", 36);
    EXPECT_TRUE(file.created());
    file.read_record(1);
    EXPECT_EQ(record_of(file), std::string(36, '\0'));
    file.close();
    EXPECT_EQ(dir.read("config.tlv"), "") << "reading never lengthens the file";
}

TEST_F(WindowsFilesTest, RecordsArePositionedAndTheRestIsUntouched) {
    const std::string stored = pattern(100);
    dir.write("config.tlv", stored);
    RecordFile file = files.open_record_file("CONFIG.TLV", 36);
    EXPECT_FALSE(file.created());
    file.read_record(3);  // bytes 72 to 99, then zeros
    EXPECT_EQ(record_of(file), stored.substr(72) + std::string(8, '\0'));
    file.map_fields({{"a", 6}, {"b", 30}});
    file.read_record(1);
    file.set_field("a", "XY");
    file.write_record(1);
    file.close();
    EXPECT_EQ(dir.read("config.tlv"), "XY    " + stored.substr(6));
}

TEST_F(WindowsFilesTest, WritingPastTheEndExtendsTheFile) {
    RecordFile file = files.open_record_file("config.tlv", 36);
    file.map_fields({{"all", 36}});
    file.set_field("all", pattern(36));
    file.write_record(2);
    file.close();
    EXPECT_EQ(dir.read("config.tlv"), std::string(36, '\0') + pattern(36));
}

TEST_F(WindowsFilesTest, SecondEditorIsRefusedWithFault70AndReadersMayRead) {
    dir.write("config.tlv", pattern(36));
    RecordFile first = files.open_record_file("config.tlv", 36);
    EXPECT_EQ(fault_of([&] { files.open_record_file("config.tlv", 36); }), 70);
    // Another program may still read it.
    EXPECT_EQ(dir.read("config.tlv"), pattern(36));
    // A new file is held the same way from its creation on.
    RecordFile made = files.open_record_file("other.tlv", 36);
    EXPECT_EQ(fault_of([&] { files.open_record_file("other.tlv", 36); }), 70);
    // and read by a reader as any other, though it is held with DELETE access too.
    EXPECT_EQ(fault_of([&] { files.open_record_file_for_reading("other.tlv", 36).close(); }), 0);
    first.close();
    made.close();
    RecordFile again = files.open_record_file("config.tlv", 36);
    again.close();
}

// A hidden or system file under the name is not the user's configuration, and no new one
// can be made beside it: the opening is refused and the file left as it is.
TEST_F(WindowsFilesTest, NameHeldByAHiddenOrSystemFileIsRefused75) {
    dir.write("config.tlv", pattern(36));
    for (const DWORD attribute : {FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM}) {
        set_attributes("config.tlv", attribute);
        EXPECT_EQ(files.find_file("config.tlv"), "") << attribute;
        EXPECT_EQ(fault_of([&] { files.open_record_file("config.tlv", 36); }), 75) << attribute;
        EXPECT_EQ(fault_of([&] { files.open_record_file_for_reading("config.tlv", 36); }), 75) << attribute;
        set_attributes("config.tlv", FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(dir.read("config.tlv"), pattern(36)) << attribute;
    }
}

TEST_F(WindowsFilesTest, RemovalTakesOnlyTheFileThisRunCreatedWhileTheNameIsStillIt) {
    for (const bool closed_first : {true, false}) {
        RecordFile made = files.open_record_file("config.tlv", 36);
        if (closed_first) made.close();
        made.remove_created(false, false);
        made.close();
        EXPECT_FALSE(dir.exists("config.tlv")) << closed_first;
    }
    {
        RecordFile made = files.open_record_file("config.tlv", 36);
        made.close();
        // Replaced by another file moved over it (made first: a file deleted and made again
        // may get the same file number where the file system reuses them).
        dir.write("config.new", "another program's");
        ASSERT_TRUE(MoveFileExW((dir / "config.new").c_str(), (dir / "config.tlv").c_str(), MOVEFILE_REPLACE_EXISTING));
        EXPECT_EQ(fault_of([&] { made.remove_created(false, false); }), 53);
        EXPECT_EQ(fault_of([&] { made.remove_created(true, true); }), 0);
        EXPECT_EQ(dir.read("config.tlv"), "another program's");
        std::filesystem::remove(dir / "config.tlv");
    }
    {
        RecordFile made = files.open_record_file("config.tlv", 36);
        made.write_record(1);
        made.close();
        made.remove_created(true, true);  // the way out of a run that ends unasked
        EXPECT_EQ(dir.read("config.tlv"), std::string(36, '\0')) << "a written file stays";
    }
    {
        RecordFile existing = files.open_record_file("config.tlv", 36);
        EXPECT_FALSE(existing.created());
        existing.close();
        existing.remove_created(false, false);
        EXPECT_TRUE(dir.exists("config.tlv")) << "a file the run did not create is never removed";
    }
}

// What the crash handler removes: the empty file this run created, and nothing else. A
// crash finds it still open; it goes as the process's handles close.
TEST_F(WindowsFilesTest, CrashRemovesOnlyTheUntouchedNewFile) {
    {
        RecordFile made = files.open_record_file("config.tlv", 36);
        created_file_guard::remove_if_untouched();
        made.close();
        EXPECT_FALSE(dir.exists("config.tlv")) << "removed while it was open";
    }
    {
        RecordFile made = files.open_record_file("config.tlv", 36);
        made.close();
        created_file_guard::remove_if_untouched();
        EXPECT_FALSE(dir.exists("config.tlv")) << "removed after it was closed";
    }
    {
        // Ctrl+C on the handler's thread just before the program's write: the whole record stays.
        RecordFile made = files.open_record_file("config.tlv", 36);
        created_file_guard::remove_if_untouched();
        made.write_record(1);
        made.close();
        EXPECT_EQ(dir.read("config.tlv"), std::string(36, '\0'));
        std::filesystem::remove(dir / "config.tlv");
    }
    {
        RecordFile made = files.open_record_file("config.tlv", 36);
        made.write_record(1);
        made.close();
        created_file_guard::remove_if_untouched();
        EXPECT_TRUE(dir.exists("config.tlv")) << "a written file stays";
        std::filesystem::remove(dir / "config.tlv");
    }
    {
        RecordFile made = files.open_record_file("config.tlv", 36);
        made.close();
        dir.write("config.new", "");
        ASSERT_TRUE(MoveFileExW((dir / "config.new").c_str(), (dir / "config.tlv").c_str(), MOVEFILE_REPLACE_EXISTING));
        created_file_guard::remove_if_untouched();
        EXPECT_TRUE(dir.exists("config.tlv")) << "another file under the name stays";
    }
}

// A real crash, in a process of its own, with the new file still open: it is gone once the
// process has ended, under either program's guard.
TEST_F(WindowsFilesTest, CrashOfAProcessLeavesNoEmptyNewFile) {
    wchar_t own[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, own, MAX_PATH), 0u);
    const std::filesystem::path child = std::filesystem::path(own).parent_path() / "crash_child.exe";
    for (const std::wstring guard : {L"command-line", L"full-screen"}) {
        std::wstring command = L"\"" + child.wstring() + L"\" " + guard + L" \"" + dir.path().wstring() + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        ASSERT_TRUE(CreateProcessW(child.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                   &startup, &process));
        ASSERT_EQ(WaitForSingleObject(process.hProcess, 60'000), WAIT_OBJECT_0);
        DWORD status = 0;
        GetExitCodeProcess(process.hProcess, &status);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        EXPECT_EQ(status, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION)) << "the child crashed";
        EXPECT_FALSE(dir.exists("config.tlv")) << std::string(guard.begin(), guard.end());
        std::filesystem::remove(dir / "config.tlv");
    }
}

// While it is open, the file keeps its name: no other program deletes, renames or writes it.
TEST_F(WindowsFilesTest, OpenFileCannotBeReplacedAndIsSavedWhereItIs) {
    dir.write("config.tlv", pattern(36));
    dir.write("other", "x");
    RecordFile file = files.open_record_file("config.tlv", 36);
    EXPECT_FALSE(DeleteFileW((dir / "config.tlv").c_str()));
    EXPECT_FALSE(MoveFileExW((dir / "other").c_str(), (dir / "config.tlv").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_FALSE(MoveFileExW((dir / "config.tlv").c_str(), (dir / "moved").c_str(), 0));
    file.map_fields({{"all", 36}});
    file.set_field("all", std::string(36, 'S'));
    file.write_record(1);
    EXPECT_EQ(file.last_write(), RecordFile::WriteOutcome::written);
    file.close();
    EXPECT_EQ(dir.read("config.tlv"), std::string(36, 'S'));
    EXPECT_EQ(dir.read("other"), "x");
}

TEST_F(WindowsFilesTest, PathsThatAreNoDirectoryAre76) {
    dir.write("plain", "x");
    const FileServices under_a_file{dir / "plain"};
    const FileServices missing{dir / "gone"};
    for (const FileServices* services : {&under_a_file, &missing}) {
        EXPECT_EQ(fault_of([&] { services->find_file("config.tlv"); }), 76);
        EXPECT_EQ(fault_of([&] { services->open_record_file("config.tlv", 36); }), 76);
    }
}

// Wine makes no real links, so the rule is shown on the owners alone: a link is the user's
// own when the user owns it, or, in an elevated run, the group that owns what the user makes.
TEST(LinkOwner, TheUserOrTheOwnerOfWhatTheUserMakes) {
    struct Sid {
        explicit Sid(WELL_KNOWN_SID_TYPE type) {
            DWORD size = sizeof bytes;
            EXPECT_TRUE(CreateWellKnownSid(type, nullptr, bytes, &size)) << type;
        }
        PSID get() { return bytes; }
        alignas(SID) unsigned char bytes[SECURITY_MAX_SID_SIZE] = {};
    };
    Sid user(WinLocalSystemSid), administrators(WinBuiltinAdministratorsSid), someone_else(WinLocalServiceSid);
    struct Case {
        const char* what;
        PSID owner, token_user, token_owner;
        bool own;
    };
    const Case cases[] = {
        {"owned by the user, not elevated", user.get(), user.get(), user.get(), true},
        {"owned by the user, elevated", user.get(), user.get(), administrators.get(), true},
        {"owned by Administrators, elevated", administrators.get(), user.get(), administrators.get(), true},
        {"owned by Administrators, not elevated", administrators.get(), user.get(), user.get(), false},
        {"owned by someone else, elevated", someone_else.get(), user.get(), administrators.get(), false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_users_own(c.owner, c.token_user, c.token_owner), c.own) << c.what;
}

}  // namespace
}  // namespace tlv
