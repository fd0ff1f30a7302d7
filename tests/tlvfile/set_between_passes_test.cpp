// set writes only the very file it read: held still between its reading and its writing (a
// preloaded shim stops it when its list of names is read to the end), a file or a folder on
// the way to it is put in the place of one it read, and nothing is written through it. Where
// the file system does not hand a freed number out again (tmpfs), the shim makes the newcomer
// show the number of the one it replaced, so that only its birth tells it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/record_offsets.hpp"
#include "support/shim_copy.hpp"
#include "support/temp_dir.hpp"

namespace tlv {
namespace {

using testing::record_with;
using testing::ShimCopy;
using testing::TempDir;
using namespace nlohmann::literals;
namespace fs = std::filesystem;

// When the file was made, as the file system tells it; 0 where it does not.
unsigned long long birth_of(const fs::path& path) {
    struct statx status {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &status) != 0) return 0;
    if ((status.stx_mask & STATX_BTIME) == 0) return 0;
    return static_cast<unsigned long long>(status.stx_btime.tv_sec) * 1000000000u + status.stx_btime.tv_nsec;
}

// Birth times go by clock ticks: waits until a file made now is born after `path`, so that
// what is made next cannot share its birth (where no generation tells files apart).
void next_tick_after(const TempDir& dir, const fs::path& path) {
    const unsigned long long before = birth_of(path);
    while (true) {
        dir.write("tick", "");
        const unsigned long long now = birth_of(dir / "tick");
        fs::remove(dir / "tick");
        if (now == 0 || now > before) return;
    }
}

unsigned long long number_of(const fs::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return 0;
    return status.st_ino;
}

struct SetRun {
    bool stopped = false;  // the shim held it between the passes
    int status = -1;
    std::vector<nlohmann::json> lines;
    std::string err;
};

// `tlvfile set` in the folder with the names of `names`, held between its passes while
// `meanwhile` runs; the foreign folder and file show the numbers of those they replace.
SetRun set_between(const TempDir& dir, const std::vector<std::string>& options, const std::string& names,
                const std::string& same_numbers, const std::function<void()>& meanwhile) {
    static const ShimCopy shim(BETWEEN_PASSES_SHIM, "between_passes.so");
    TempDir said;
    dir.write("names.lst", names);
    std::vector<std::string> arguments{TLVFILE_PROGRAM, "set", "--json-lines", "--files0-from=names.lst", "tgi=9"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const std::string out_path = (said / "out").string();
    const std::string err_path = (said / "err").string();
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
        const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
        ::setenv("LD_PRELOAD", shim.path().c_str(), 1);
        ::setenv("TLV_STOP_AT_END_OF", "names.lst", 1);
        ::setenv("TLV_STOP_AFTER_READS", "2", 1);  // each case's site and s2
        ::setenv("TLV_SAME_NUMBER", same_numbers.c_str(), 1);
        // A sanitized program would refuse to run with a library loaded before its runtime.
        const char* asan = std::getenv("ASAN_OPTIONS");
        ::setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":verify_asan_link_order=0").c_str(), 1);
        for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) ::signal(s, SIG_DFL);
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execv(TLVFILE_PROGRAM, argv.data());
        ::_exit(127);
    }
    SetRun run;
    int status = 0;
    if (::waitpid(child, &status, WUNTRACED) == child && WIFSTOPPED(status)) {
        run.stopped = true;
        meanwhile();
        ::kill(child, SIGCONT);
        ::waitpid(child, &status, 0);
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(TempDir::read_file(out_path));
    for (std::string line; std::getline(lines, line);) run.lines.push_back(nlohmann::json::parse(line));
    run.err = TempDir::read_file(err_path);
    return run;
}

// What happens meanwhile: `path` is moved to `away`, and a link to `target` takes its place.
std::function<void(const TempDir&)> linked_instead(const char* path, const char* away, const char* target) {
    return [=](const TempDir& dir) {
        fs::rename(dir / path, dir / away);
        fs::create_directory_symlink(dir / target, dir / path);
    };
}

// What happens meanwhile: `path` is moved to `away`, and `newcomer` is moved into its place.
std::function<void(const TempDir&)> moved_instead(const char* path, const char* away, const char* newcomer) {
    return [=](const TempDir& dir) {
        fs::rename(dir / path, dir / away);
        fs::rename(dir / newcomer, dir / path);
    };
}

TEST(SetBetweenPasses, AFileOrFolderPutInThePlaceOfOneReadIsNotWrittenThrough) {
    const std::string site = record_with({{"tgi", 5}});
    const std::string foreign = record_with({{"tgi", 3}});
    const struct Case {
        const char* what;
        std::vector<std::string> options;
        const char* names;      // of the list, each ended by a NUL below; the first is the site
        std::function<void(const TempDir&)> meanwhile;
        const char* foreign_at;  // where the foreign file is after it
        const char* site_at;     // where the file read is after it
        bool written;
    } cases[] = {
        {"nothing replaced", {}, "fleet/s1", [](const TempDir&) {}, "other/s1/config.tlv", "fleet/s1/config.tlv", true},
        {"the site folder replaced by a link to a folder elsewhere", {}, "fleet/s1",
         linked_instead("fleet/s1", "away", "other/s1"), "other/s1/config.tlv", "away/config.tlv", false},
        {"the site folder moved, and a link to it put in its place", {}, "fleet/s1",
         linked_instead("fleet/s1", "away", "away"), "other/s1/config.tlv", "away/config.tlv", false},
        {"the same, the tree walked", {"-r"}, "fleet", linked_instead("fleet/s1", "away", "other/s1"),
         "other/s1/config.tlv", "away/config.tlv", false},
        {"the site folder replaced by a folder from elsewhere", {}, "fleet/s1",
         moved_instead("fleet/s1", "away", "other/s1"), "fleet/s1/config.tlv", "away/config.tlv", false},
        {"the file replaced in place", {}, "fleet/s1",
         moved_instead("fleet/s1/config.tlv", "away.tlv", "other/s1/config.tlv"), "fleet/s1/config.tlv", "away.tlv",
         false},
        {"a folder higher on the path replaced by a link", {}, "fleet/s1", linked_instead("fleet", "away", "other"),
         "other/s1/config.tlv", "away/s1/config.tlv", false},
        {"a link given on the path led elsewhere", {}, "via/s1",
         [](const TempDir& dir) {
             fs::remove(dir / "via");
             fs::create_directory_symlink(dir / "other", dir / "via");
         },
         "other/s1/config.tlv", "fleet/s1/config.tlv", false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        for (const char* folder : {"fleet", "fleet/s1", "s2"}) fs::create_directory(dir / folder);
        fs::create_directory_symlink(dir / "fleet", dir / "via");
        dir.write("fleet/s1/config.tlv", site);
        next_tick_after(dir, dir / "fleet/s1/config.tlv");
        for (const char* folder : {"other", "other/s1"}) fs::create_directory(dir / folder);
        dir.write("other/s1/config.tlv", foreign);
        dir.write("s2/config.tlv", site);
        // Each foreign folder and file shows the number of the one it stands in for.
        std::string same;
        for (const char* path : {"", "/s1", "/s1/config.tlv"}) {
            same += (same.empty() ? "" : ",") + std::to_string(number_of(dir / ("other" + std::string(path)))) + "=" +
                    std::to_string(number_of(dir / ("fleet" + std::string(path))));
        }
        const SetRun run = set_between(dir, c.options, c.names + std::string(1, '\0') + "s2" + '\0', same,
                                    [&] { c.meanwhile(dir); });
        ASSERT_TRUE(run.stopped) << c.what << ": the shim did not hold set between its passes";
        ASSERT_EQ(run.lines.size(), 2u) << c.what << ": " << run.err;
        EXPECT_EQ(run.lines[0]["written"], c.written) << c.what << ": " << run.lines[0];
        EXPECT_EQ(dir.read(c.foreign_at), foreign) << c.what << ": a file nobody named was written";
        EXPECT_EQ(dir.read(c.site_at), c.written ? record_with({{"tgi", 9}}) : site) << c.what;
        if (!c.written) {
            EXPECT_EQ(run.lines[0].value("/fault/number"_json_pointer, 0), 75) << c.what << ": " << run.lines[0];
            EXPECT_EQ(run.status, 2) << c.what;
        }
        EXPECT_EQ(run.lines[1]["written"], true) << c.what << ": the other site is written all the same";
        EXPECT_EQ(dir.read("s2/config.tlv"), record_with({{"tgi", 9}})) << c.what;
    }
}

}  // namespace
}  // namespace tlv
