// The resolution of file, folder and tree arguments: one reading per folder however many of
// its files are named, a folder's configuration file found as the editor finds it, a tree in
// the order of its paths with no link to a folder followed.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "base/fault.hpp"
#include "support/defaults.hpp"
#include "support/listing_readings.hpp"
#include "support/temp_dir.hpp"
#include "tlvfile/stored_values.hpp"
#include "tlvfile/file_paths.hpp"
#include "tlvfile/targets.hpp"

namespace tlv {
namespace {

using testing::TempDir;

// What each target is: the name messages give it, or the line of one that gave no file.
std::vector<std::string> described(const std::vector<Target>& targets) {
    std::vector<std::string> lines;
    for (const Target& target : targets) {
        const NoFile* none = std::get_if<NoFile>(&target);
        lines.push_back(none == nullptr ? file_of(target).shown : "! " + none->line);
    }
    return lines;
}

// Every target of the arguments, walked to the end.
std::vector<Target> walked(const std::vector<std::string>& arguments, bool tree = false) {
    std::vector<Target> targets;
    TargetWalk walk(arguments, tree);
    while (std::optional<Target> target = walk.next()) targets.push_back(std::move(*target));
    return targets;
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
    const std::vector<Target> targets = walked(names);
    EXPECT_EQ(testing::listing_readings(targets), (std::map<std::string, int>{{flat, 1}, {other, 1}}));
    // The openings find their names in that reading too: a spelling added since is not seen,
    // though a new find would take it first, being the exact one.
    std::string other_record = testing::default_record();
    dir.write("flat/SITE7.TLV", other_record.replace(12, 2, std::string("\x64\0", 2)));
    ASSERT_EQ(described(targets), names) << "in the order given, named as given";
    for (const Target& target : targets) {
        const TargetFile& file = file_of(target);
        if (file.shown.find("/other/") != std::string::npos) {
            EXPECT_THROW(read_stored_values(file), Fault) << file.shown;
        } else {
            EXPECT_EQ(read_stored_values(file).record.number(6), 5) << file.shown;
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
        walked({root + "siteA", root + "siteB/", root + "siteA/", root + "siteC"});
    EXPECT_EQ(described(targets), (std::vector<std::string>{
                                      root + "siteA/CONFIG.TLV",
                                      "! " + root + "siteB/config.tlv: fault 53 (file not found)",
                                      root + "siteA/CONFIG.TLV",
                                      root + "siteC/config.tlv",
                                  }));
    EXPECT_EQ(read_stored_values(file_of(targets[0])).record.number(7), 9);
    try {
        read_stored_values(file_of(targets[3]));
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
    const std::vector<Target> targets = walked({root + "fleet",
                                                root + "elsewhere/config.tlv",  // a file named in a tree's place is that file
                                                root + "fleet/empty"},
                                               true);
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

// Each target carries the route the walk took to its folder. A reader's walk opens a path
// given whole; a walk taking identities opens each part from the one above, from where the
// path starts, and records each folder's identity and each link it went through.
TEST(Targets, EachTargetCarriesItsRoute) {
    TempDir dir;
    for (const char* folder : {"fleet", "fleet/b", "fleet/b/deep", "fleet/b/deep/er"}) std::filesystem::create_directory(dir / folder);
    for (const char* file : {"fleet/config.tlv", "fleet/b/deep/er/config.tlv"}) dir.write(file, testing::default_record());
    const std::filesystem::path fleet = dir / "fleet";
    std::vector<std::string> file_arguments{utf8_text(fleet / "b" / "deep" / "er" / "config.tlv")};
#if !defined(_WIN32)
    std::filesystem::create_directory_symlink(dir / "fleet" / "b", dir / "via");
    file_arguments.push_back(utf8_text(dir / "via" / "deep" / "er" / "config.tlv"));
#endif
    const auto identity = [&](const char* folder) { return FileServices{dir / folder}.folder_identity(); };
    // The last steps of a route: name, whether through a link, and whether the identity is the
    // folder's, or none was taken.
    const auto last_steps = [&](const Route& route, std::vector<const char*> folders) {
        std::vector<std::string> steps;
        for (std::size_t i = route.below.size() - std::min(route.below.size(), folders.size()); i < route.below.size(); ++i) {
            const RouteStep& step = route.below[i];
            const char* folder = folders[i + folders.size() - route.below.size()];
            steps.push_back(step.name + (step.through_link ? " (link)" : "") +
                            (step.identity == ExactIdentity{} ? " (none)" : step.identity == identity(folder) ? "" : " (other)"));
        }
        return steps;
    };
    std::ostringstream err;
    std::istringstream in;
    std::vector<std::string> arguments{utf8_text(fleet)};
    arguments.insert(arguments.end(), file_arguments.begin(), file_arguments.end());
    TargetWalk walk({arguments, true, ""}, in, err, RouteIdentities::taken);
    std::vector<Route> routes;
    while (const std::optional<Target> target = walk.next()) routes.push_back(file_of(*target).route);
    ASSERT_EQ(routes.size(), 1 + file_arguments.size() + 1);
    for (const Route& route : routes) {
        EXPECT_EQ(route.start, fleet.root_path());
        EXPECT_EQ(route.start_identity, FileServices{fleet.root_path()}.folder_identity());
        EXPECT_TRUE(route.identities) << "a read of the file takes its identity too";
    }
    EXPECT_EQ(last_steps(routes[0], {"fleet"}), (std::vector<std::string>{"fleet"}));
    std::size_t parts = 0;
    for (const std::filesystem::path& part : fleet.relative_path()) parts += part.empty() ? 0 : 1;
    EXPECT_EQ(routes[0].below.size(), parts) << "every part of the path given";
    // A tree's folder with no folder below it serves no other route: its file's identity tells it.
    EXPECT_EQ(last_steps(routes[1], {"fleet", "fleet/b", "fleet/b/deep", "fleet/b/deep/er"}),
              (std::vector<std::string>{"fleet", "b", "deep", "er (none)"}));
    EXPECT_EQ(last_steps(routes[2], {"fleet", "fleet/b", "fleet/b/deep", "fleet/b/deep/er"}),
              (std::vector<std::string>{"fleet", "b", "deep", "er"}));
#if !defined(_WIN32)
    EXPECT_EQ(last_steps(routes[3], {"fleet/b", "fleet/b/deep", "fleet/b/deep/er"}),
              (std::vector<std::string>{"via (link)", "deep", "er"}));
#endif
    EXPECT_NE(identity("fleet/b"), identity("fleet/b/deep"));
    EXPECT_EQ(err.str(), "");
    // A reader's walk opens the path given whole and takes no identities.
    TargetWalk reading({utf8_text(fleet)}, true);
    const Route read = file_of(*reading.next()).route;
    EXPECT_EQ(read.start, fleet);
    EXPECT_EQ(read.start_identity, ExactIdentity{});
    EXPECT_TRUE(read.below.empty());
    EXPECT_FALSE(read.identities) << "a reader pays no call for the file's identity";
}

// A list of names that tells how much of it was read: one byte at a time.
class CountedList : public std::streambuf {
public:
    explicit CountedList(std::string names) : names_(std::move(names)) {}
    std::size_t served() const { return served_; }

protected:
    int_type underflow() override {
        if (served_ == names_.size()) return traits_type::eof();
        setg(&names_[served_], &names_[served_], &names_[served_] + 1);
        ++served_;
        return traits_type::to_int_type(names_[served_ - 1]);
    }

private:
    std::string names_;
    std::size_t served_ = 0;
};

TEST(Targets, AListOfNamesIsReadAsTheWalkGoes) {
    TempDir dir;
    std::filesystem::create_directory(dir / "s1");
    dir.write("s1/config.tlv", testing::default_record());
    const std::string first = utf8_text(dir / "s1");
    const std::string names = first + '\0' + '\0' + utf8_text(dir / "s2") + '\0';
    CountedList list(names);
    std::istream in(&list);
    std::ostringstream err;
    TargetWalk walk({{}, false, "-"}, in, err);
    std::optional<Target> target = walk.next();
    ASSERT_TRUE(target && std::holds_alternative<FoundFile>(*target));
    EXPECT_EQ(file_of(*target).shown, utf8_text(dir / "s1" / "config.tlv"));
    EXPECT_LE(list.served(), first.size() + 1) << "the first name is walked before the rest of the list is read";
    EXPECT_EQ(walk.status(), 0);
    target = walk.next();
    ASSERT_TRUE(target && std::holds_alternative<FoundFile>(*target)) << "s2 is no folder: a file of that name";
    EXPECT_EQ(file_of(*target).given, utf8_text(dir / "s2"));
    EXPECT_EQ(err.str(), "tlvfile: standard input: an empty file name names no file\n");
    EXPECT_EQ(walk.status(), 2);
    EXPECT_FALSE(walk.next());
}

}  // namespace
}  // namespace tlv
