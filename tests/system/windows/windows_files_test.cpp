// Record files on Windows beyond what every system shares (the contract suite): hidden and
// system files, the sharing mode that keeps an open file in its place, the crash cleanup,
// the owner of a link. Real files in a temporary directory.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>

#include "base/fault.hpp"
#include "support/fault_of.hpp"
#include "support/record_bytes.hpp"
#include "support/temp_dir.hpp"
#include "system/folder_listing.hpp"
#include "system/record_file.hpp"
#include "system/windows/created_file_guard.hpp"
#include "system/windows/native_file.hpp"

namespace tlv {
namespace {

using testing::TempDir;

using testing::fault_of;

struct WindowsFilesTest : ::testing::Test {
    TempDir dir;
    FileServices files{dir.path()};

    void set_attributes(const std::string& name, DWORD attributes) const {
        ASSERT_TRUE(SetFileAttributesW((dir / name).c_str(), attributes)) << name;
    }
};

// (Directories under the name: the contract suite.)
TEST_F(WindowsFilesTest, HiddenAndSystemFilesNeverMatch) {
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

// A hidden or system file under the name is not the user's configuration, and no new one
// can be made beside it: the opening is refused and the file left as it is.
TEST_F(WindowsFilesTest, NameHeldByAHiddenOrSystemFileIsRefused75) {
    dir.write("config.tlv", testing::byte_pattern(36));
    for (const DWORD attribute : {FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM}) {
        set_attributes("config.tlv", attribute);
        EXPECT_EQ(files.find_file("config.tlv"), "") << attribute;
        EXPECT_EQ(fault_of([&] { files.open_record_file("config.tlv", 36); }), 75) << attribute;
        EXPECT_EQ(fault_of([&] { files.open_record_file_for_reading("config.tlv", 36); }), 75) << attribute;
        set_attributes("config.tlv", FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(dir.read("config.tlv"), testing::byte_pattern(36)) << attribute;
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
    dir.write("config.tlv", testing::byte_pattern(36));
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
