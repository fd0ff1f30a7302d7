// The resolution of file, folder and tree arguments: one reading per folder however many of
// its files are named, a folder's configuration file found as the editor finds it, a tree in
// the order of its paths with no link to a folder followed.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/fault.hpp"
#include "support/defaults.hpp"
#include "support/listing_readings.hpp"
#include "support/temp_dir.hpp"
#include "tlvfile/stored_values.hpp"
#include "tlvfile/targets.hpp"

namespace tlv {
namespace {

using testing::TempDir;

// What each target is: the name messages give it, or its trouble line.
std::vector<std::string> described(const std::vector<Target>& targets) {
    std::vector<std::string> lines;
    for (const Target& target : targets) lines.push_back(target.trouble.empty() ? target.file.shown : "! " + target.trouble);
    return lines;
}

std::vector<TargetArgument> files(const std::vector<std::string>& texts, bool tree = false) {
    std::vector<TargetArgument> arguments;
    for (const std::string& text : texts) arguments.push_back({text, tree});
    return arguments;
}

TEST(Targets, TheFilesOfOneFolderCostOneReadingOfIt) {
    TempDir dir;
    const std::string flat = (dir / "flat").generic_string();
    const std::string other = (dir / "other").generic_string();
    std::filesystem::create_directory(flat);
    std::filesystem::create_directory(other);
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) {
        const std::string name = "site" + std::to_string(i) + ".tlv";
        dir.write("flat/" + name, testing::default_record());
        names.push_back(flat + "/" + name);
        if (i % 100 == 0) names.push_back(other + "/" + name);  // another folder, in between
    }
    names.push_back(flat + "/SITE7.TLV");  // found without regard to case
    const std::vector<Target> targets = resolve_targets(files(names));
    EXPECT_EQ(testing::listing_readings(targets), (std::map<std::string, int>{{flat, 1}, {other, 1}}));
    // The openings find their names in that reading too: a spelling added since is not seen,
    // though a new find would take it first, being the exact one.
    std::string other_record = testing::default_record();
    dir.write("flat/SITE7.TLV", other_record.replace(12, 2, std::string("\x64\0", 2)));
    ASSERT_EQ(described(targets), names) << "in the order given, named as given";
    for (const Target& target : targets) {
        if (target.file.shown.find("/other/") != std::string::npos) {
            EXPECT_THROW(read_stored_values(target.file), Fault) << target.file.shown;
        } else {
            EXPECT_EQ(read_stored_values(target.file).record.number(6), 5) << target.file.shown;
        }
    }
}

TEST(Targets, AFolderMeansTheConfigurationFileInIt) {
    TempDir dir;
    std::filesystem::create_directory(dir / "siteA");
    std::filesystem::create_directory(dir / "siteB");
    std::filesystem::create_directory(dir / "siteC");
    std::filesystem::create_directory(dir / "siteC" / "config.tlv");
    dir.write("siteA/CONFIG.TLV", testing::default_record());
    dir.write("siteB/other.tlv", testing::default_record());
    const std::string root = dir.path().generic_string() + "/";
    const std::vector<Target> targets =
        resolve_targets(files({root + "siteA", root + "siteB/", root + "siteA/", root + "siteC"}));
    EXPECT_EQ(described(targets), (std::vector<std::string>{
                                      root + "siteA/CONFIG.TLV",
                                      "! " + root + "siteB/config.tlv: fault 53 (file not found)",
                                      root + "siteA/CONFIG.TLV",
                                      root + "siteC/config.tlv",
                                  }));
    EXPECT_EQ(read_stored_values(targets[0].file).record.number(7), 9);
    try {
        read_stored_values(targets[3].file);
        ADD_FAILURE() << "a directory holding the name is read";
    } catch (const Fault& failure) {
        EXPECT_EQ(failure.fault_code, fault::path_file_access_error) << "refused as a file held by a directory is";
    }
}

TEST(Targets, ATreeInTheOrderOfItsPathsFollowingNoLinkToAFolder) {
    TempDir dir;
    for (const char* folder : {"fleet", "fleet/a", "fleet/a/x", "fleet/a-b", "fleet/b", "fleet/b/deep", "fleet/b/deep/er",
                               "fleet/empty", "elsewhere"}) {
        std::filesystem::create_directory(dir / folder);
    }
    for (const char* file : {"fleet/config.tlv", "fleet/a/CONFIG.TLV", "fleet/a/x/config.tlv", "fleet/a-b/Config.Tlv",
                             "fleet/b/deep/er/config.tlv", "elsewhere/config.tlv", "fleet/b/notes.txt"}) {
        dir.write(file, testing::default_record());
    }
    const std::string root = dir.path().generic_string() + "/";
#if !defined(_WIN32)
    std::filesystem::create_directory_symlink(dir / "elsewhere", dir / "fleet" / "0-link");
    std::filesystem::create_directory_symlink(dir / "fleet", dir / "fleet" / "b" / "loop");
#endif
    std::vector<TargetArgument> arguments = files({root + "fleet"}, true);
    arguments.push_back({root + "elsewhere/config.tlv", true});  // a file named in a tree's place is that file
    arguments.push_back({root + "fleet/empty", true});
    const std::vector<Target> targets = resolve_targets(arguments);
    EXPECT_EQ(described(targets), (std::vector<std::string>{
                                      root + "fleet/config.tlv",
                                      root + "fleet/a/CONFIG.TLV",
                                      root + "fleet/a/x/config.tlv",
                                      root + "fleet/a-b/Config.Tlv",
                                      root + "fleet/b/deep/er/config.tlv",
                                      root + "elsewhere/config.tlv",
                                      "! " + root + "fleet/empty: no config.tlv in this folder or below",
                                  }));
}

}  // namespace
}  // namespace tlv
