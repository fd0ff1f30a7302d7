// The folder listing: every name answered from one reading of the folder, the same file the
// editor's find takes among case variants, and the folders in it for a walk of a tree.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "base/fault.hpp"
#include "support/temp_dir.hpp"
#include "system/folder_listing.hpp"
#include "system/record_file.hpp"

#if !defined(_WIN32)
#include "support/child_checks.hpp"
#endif

namespace tlv {
namespace {

using testing::TempDir;

int fault_of_reading(const std::filesystem::path& directory) {
    try {
        FolderListing::read(directory);
    } catch (const Fault& failure) {
        return failure.fault_code;
    }
    return 0;
}

TEST(FolderListing, AnswersEachNameAsTheEditorsFindDoes) {
    TempDir dir;
    dir.write("site.tlv", "x");
    dir.write("SPARE.TLV", "x");
    dir.write("Zulu-a.tlv", "x");  // the first and the last letters, each in either case
    dir.write("zULU-A.TLZ", "x");
    std::filesystem::create_directory(dir / "folder.tlv");
    std::vector<std::pair<std::string, std::string>> cases = {
        {"site.tlv", "site.tlv"}, {"SITE.TLV", "site.tlv"}, {"spare.tlv", "SPARE.TLV"},
        {"zULU-A.TLV", "Zulu-a.tlv"}, {"zulu-a.tlz", "zULU-A.TLZ"}, {"ZULU-A.TLZ", "zULU-A.TLZ"},
        {"folder.tlv", ""},       {"sit.tlv", ""},          {"site.tlvx", ""},
    };
#if !defined(_WIN32)
    // Several spellings of one name side by side, and links: a folder's names as a case-keeping
    // system stores them. The exact spelling first, then a fixed order; a link counts only
    // when it leads to a regular file, a directory never.
    for (const char* name : {"Config.tlv", "CONFIG.TLV", "config.TLV"}) dir.write(name, name);
    std::filesystem::create_directory(dir / "Config.Tlv");
    std::filesystem::create_symlink("site.tlv", dir / "Link.tlv");
    std::filesystem::create_symlink("link.tlv", dir / "LINK.TLV");  // to a name that is not there
    std::filesystem::create_symlink("folder.tlv", dir / "Folder.TLV");
    std::filesystem::create_symlink("nothing", dir / "gone.tlv");
    ASSERT_EQ(::mkfifo((dir / "Fifo.tlv").c_str(), 0644), 0);
    cases.insert(cases.end(), {{"config.tlv", "CONFIG.TLV"}, {"Config.tlv", "Config.tlv"},
                               {"config.TLV", "config.TLV"}, {"Config.Tlv", "CONFIG.TLV"},
                               {"CONFIG.tlv", "CONFIG.TLV"}, {"link.tlv", "Link.tlv"},
                               {"LINK.TLV", "Link.tlv"},     {"gone.tlv", ""},
                               {"fifo.tlv", ""}});
#endif
    const FolderListing listing = FolderListing::read(dir.path());
    const FileServices editor{dir.path()};
    for (const auto& [name, stored] : cases) {
        EXPECT_EQ(listing.find_file(name), stored) << name;
        EXPECT_EQ(listing.find_file(name), editor.find_file(name)) << name << ": as the editor finds it";
    }
}

TEST(FolderListing, TheFolderIsReadOnceForAllItsNames) {
    TempDir dir;
    dir.write("a.tlv", "x");
    dir.write("b.tlv", "x");
    const FolderListing listing = FolderListing::read(dir.path());
    std::filesystem::remove(dir / "a.tlv");
    dir.write("c.tlv", "x");
    EXPECT_EQ(listing.find_file("A.TLV"), "a.tlv") << "answered from the listing, not from the folder now";
    EXPECT_EQ(listing.find_file("c.tlv"), "");
    EXPECT_EQ(listing.find_file("b.tlv"), "b.tlv");
}

TEST(FolderListing, NamesItsFoldersInOrderAndNoLinkToOne) {
    TempDir dir;
    for (const char* name : {"b", "a-b", "a", "C"}) std::filesystem::create_directory(dir / name);
    dir.write("file", "a file");
#if !defined(_WIN32)
    std::filesystem::create_directory_symlink("a", dir / "0-link");
#endif
    EXPECT_EQ(FolderListing::read(dir.path()).folders(), (std::vector<std::string>{"C", "a", "a-b", "b"}));
    EXPECT_TRUE(FolderListing::read(dir / "a").folders().empty());
    EXPECT_TRUE(FileServices{dir / "a"}.holds_folder());
    EXPECT_FALSE(FileServices{dir / "file"}.holds_folder());
    EXPECT_FALSE(FileServices{dir / "missing"}.holds_folder());
}

// A folder whose entries take many readings of the system's buffers is read whole, and read
// whole again from the same held folder.
TEST(FolderListing, AFolderOfManyLongNamesIsReadWholeEveryTime) {
    TempDir dir;
    std::vector<std::string> names;
    for (int i = 0; i < 1500; ++i) names.push_back(std::to_string(10000 + i) + std::string(100, 'n'));
    for (const std::string& name : names) std::filesystem::create_directory(dir / name);
    FileServices files{dir.path()};
    for (int reading = 1; reading <= 2; ++reading) {
        files.read_listing();
        ASSERT_NE(files.listing(), nullptr);
        EXPECT_EQ(files.listing()->folders(), names) << "reading " << reading;
    }
}

// What a walk tells besides the file: every spelling of the name whatever holds it, the
// files a prefix begins, and how long ago a file was written.
TEST(FolderListing, GivesEverySpellingOfANameAndTheFilesAPrefixBegins) {
    TempDir dir;
    dir.write("config.tlv", "a file");
#if !defined(_WIN32)
    dir.write("CONFIG.TLV", "another spelling");
    std::filesystem::create_directory(dir / "Config.Tlv");
#endif
    dir.write(".tlv-new.1.2", "");
    dir.write(".tlv-new.0.9", "");
    dir.write("x.tlv-new.3", "");
    std::filesystem::create_directory(dir / ".tlv-new.folder");
    const FolderListing listing = FolderListing::read(dir.path());
#if !defined(_WIN32)
    EXPECT_EQ(listing.spellings("config.tlv"), (std::vector<std::string>{"CONFIG.TLV", "Config.Tlv", "config.tlv"}));
#else
    EXPECT_EQ(listing.spellings("CONFIG.TLV"), (std::vector<std::string>{"config.tlv"}));
#endif
    EXPECT_TRUE(listing.spellings("config.tl").empty());
    EXPECT_EQ(listing.names_beginning(".tlv-new."), (std::vector<std::string>{".tlv-new.0.9", ".tlv-new.1.2"}));

    const std::filesystem::path old = dir / ".tlv-new.1.2";
    std::filesystem::last_write_time(old, std::filesystem::last_write_time(old) - std::chrono::hours(2));
    const FileServices files{dir.path()};
    const long long age = files.age_of(".tlv-new.1.2");
    EXPECT_GE(age, 7200);
    EXPECT_LE(age, 7260);
    EXPECT_LE(files.age_of(".tlv-new.0.9"), 60);
    EXPECT_EQ(files.age_of("missing"), -1);
}

TEST(FolderListing, AFolderThatCannotBeReadRaisesItsFault) {
    TempDir dir;
    dir.write("file", "x");
    EXPECT_EQ(fault_of_reading(dir / "missing"), fault::path_not_found);
    EXPECT_EQ(fault_of_reading(dir / "file"), fault::path_not_found);
#if !defined(_WIN32)
    // No permission at all binds its owner; root, who reads every folder, checks it as nobody.
    std::filesystem::create_directory(dir / "locked");
    ::chmod((dir / "locked").c_str(), 0000);
    const std::filesystem::path locked = dir / "locked";
    testing::check_as_unprivileged_user([&] { EXPECT_EQ(fault_of_reading(locked), fault::path_file_access_error); });
#endif
}

}  // namespace
}  // namespace tlv
