// A new file made under a private name, where the folder has no unnamed files (forced by the
// preloaded shim): an ending signal between its making and its naming removes it, and no
// signal at any moment leaves one behind.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "support/defaults.hpp"
#include "support/shim_copy.hpp"
#include "support/temp_dir.hpp"

namespace tlv {
namespace {

using testing::ShimCopy;
using testing::TempDir;

const ShimCopy& shim() {
    static const ShimCopy copy(NO_UNNAMED_FILES_SHIM, "no_unnamed_files.so");
    return copy;
}

// Starts `tlvfile new` in the folder with the shim and the settings given; its pid.
pid_t start_new(const TempDir& dir, const std::vector<std::string>& settings = {}) {
    const std::string preload = shim().path();
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        ::setenv("LD_PRELOAD", preload.c_str(), 1);
        // A sanitized program would refuse to run with a library loaded before its runtime.
        const char* asan = std::getenv("ASAN_OPTIONS");
        ::setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":verify_asan_link_order=0").c_str(), 1);
        for (const std::string& setting : settings) ::putenv(const_cast<char*>(setting.c_str()));
        // The ending signals at their defaults, as a shell gives them to a program it starts.
        for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) ::signal(s, SIG_DFL);
        if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
        ::execl(TLVFILE_PROGRAM, TLVFILE_PROGRAM, "new", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return child;
}

// The names in the folder.
std::vector<std::string> names_in(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// The shim's log of the private names a run made, kept outside the folder the run works in.
class PrivateNamesLog {
public:
    std::string setting() const { return "TLV_PRIVATE_NAMES_LOG=" + (log_ / "made").string(); }
    // Whether exactly one private name was made since the last look, which then starts anew.
    bool one_made() {
        const std::string made = log_.exists("made") ? log_.read("made") : "";
        std::filesystem::remove(log_ / "made");
        return made.rfind(".tlv-new.", 0) == 0 && std::count(made.begin(), made.end(), '\n') == 1;
    }

private:
    TempDir log_;
};

TEST(TlvfilePrivateName, WithoutUnnamedFilesTheNewFileTakesItsNameAndNothingElseStays) {
    TempDir dir;
    PrivateNamesLog log;
    int status = 0;
    ::waitpid(start_new(dir, {log.setting()}), &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(log.one_made()) << "the new file went the way of a private name";
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"config.tlv"});
    EXPECT_EQ(dir.read("config.tlv"), testing::default_record());
}

TEST(TlvfilePrivateName, AnEndingSignalBeforeTheNamingRemovesThePrivateName) {
    PrivateNamesLog log;
    for (const int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE}) {
        TempDir dir;
        const std::string setting = "TLV_SIGNAL_AT_FIRST_FSYNC=" + std::to_string(signal_number);
        int status = 0;
        ::waitpid(start_new(dir, {setting, log.setting()}), &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << signal_number;
        EXPECT_EQ(WTERMSIG(status), signal_number);
        EXPECT_TRUE(log.one_made()) << "a private name was made before the signal " << signal_number;
        EXPECT_EQ(names_in(dir), std::vector<std::string>{}) << "signal " << signal_number;
    }
}

// SIGTERM at moments spread over the time a whole run takes: never a private name left.
TEST(TlvfilePrivateName, SignalsAtAnyMomentLeaveNoPrivateName) {
    TempDir dir;
    std::vector<long> times;
    for (int run = 0; run < 5; ++run) {
        const auto begun = std::chrono::steady_clock::now();
        ::waitpid(start_new(dir), nullptr, 0);
        times.push_back(static_cast<long>(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begun).count()));
        std::filesystem::remove(dir / "config.tlv");
    }
    std::sort(times.begin(), times.end());
    const long run_us = times[2];
    const int runs = std::getenv("TLV_PRIVATE_NAME_RUNS") ? std::atoi(std::getenv("TLV_PRIVATE_NAME_RUNS")) : 150;
    std::mt19937 random(2718);
    std::uniform_int_distribution<long> moment(0, run_us * 3 / 2);
    int signalled = 0;
    int left_behind = 0;
    for (int run = 0; run < runs; ++run) {
        const pid_t child = start_new(dir);
        ::usleep(static_cast<useconds_t>(moment(random)));
        ::kill(child, SIGTERM);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (WIFSIGNALED(status)) ++signalled;
        for (const std::string& name : names_in(dir)) {
            if (name == "config.tlv") {
                EXPECT_EQ(dir.read("config.tlv"), testing::default_record()) << "run " << run;
            } else {
                ++left_behind;
                ADD_FAILURE() << "run " << run << " left " << name;
            }
            std::filesystem::remove(dir / name);
        }
    }
    std::cout << runs << " runs, " << signalled << " ended by the signal, " << left_behind << " names left\n";
    EXPECT_GT(signalled, 0);
    EXPECT_EQ(left_behind, 0);
}

}  // namespace
}  // namespace tlv
