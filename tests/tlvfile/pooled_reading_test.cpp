// The pool that reads a walk's files: its size by the limits, and a window smaller than the
// workers still told in the walk's order, each file's read beside it, a failure of the telling
// ending the pool cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/defaults.hpp"
#include "support/temp_dir.hpp"
#include "tlvfile/pool_size.hpp"
#include "tlvfile/pooled_reading.hpp"

namespace tlv {
namespace {

using testing::default_record;
using testing::TempDir;

TEST(PoolSize, IsWhatIsAskedCutToTheLimits) {
    constexpr std::uint64_t none = ThreadRoom::unlimited;
    struct Case {
        const char* what;
        unsigned asked;
        ThreadRoom room;
        unsigned workers;
        std::size_t window;
        std::size_t folders;
        std::size_t files = SIZE_MAX;  // at most
    };
    const std::vector<Case> cases = {
        {"one a processor", 0, {12, none, none, none}, 12, 48, 96},
        {"as asked, beyond the processors", 20, {4, none, none, none}, 20, 80, 160},
        {"one processor", 0, {1, none, none, none}, 1, 1, 0},
        {"one asked", 1, {8, none, none, none}, 1, 1, 0},
        // A quarter of what is left past the walk's 64 open files, seventeen a worker: its
        // file, four results of the window, four told, eight folders listed ahead.
        {"1024 open files", 0, {64, 1024, none, none}, 14, 56, 112},
        {"the 64 open files of ulimit -n 64", 8, {8, 64, none, none}, 1, 1, 0},
        {"too few open files for two", 8, {8, 199, none, none}, 1, 1, 0},
        {"just enough for two", 8, {8, 200, none, none}, 2, 8, 16},
        {"half of the processes", 16, {16, none, 10, none}, 5, 20, 40},
        {"a quarter of the memory, a stack each", 16, {16, none, none, 96ull << 20, 8ull << 20}, 3, 12, 24},
        {"memory for no second stack", 16, {16, none, none, 32ull << 20, 8ull << 20}, 1, 1, 0},
        {"no more than the files", 0, {12, none, none, none}, 3, 12, 24, 3},
        {"one file", 0, {12, none, none, none}, 1, 1, 0, 1},
    };
    for (const Case& each : cases) {
        const PoolSize size = pool_size(each.asked, each.room, each.files);
        EXPECT_EQ(size.workers, each.workers) << each.what;
        EXPECT_EQ(size.window, each.window) << each.what;
        EXPECT_EQ(size.folders, each.folders) << each.what;
    }
}

// A tree of sites, some of them broken: the names the serial walk tells, in its order.
struct Fleet {
    TempDir dir;
    std::vector<std::string> serial;

    Fleet() {
        for (int i = 0; i < 120; ++i) {
            const std::string site = "s" + std::to_string(i % 5) + "/site" + std::to_string(i);
            std::filesystem::create_directories(dir / site);
            dir.write(site + "/config.tlv", i % 7 == 0 ? std::string("short") : default_record());
            if (i % 11 == 0) dir.write(site + "/CONFIG.TLV", default_record());
        }
        TargetWalk walk({dir.path().string()}, true);
        while (const std::optional<Target> target = walk.next()) serial.push_back(told(*target, nullptr));
    }

    // What a target told says: its name, and its length or fault.
    static std::string told(const Target& target, const FileRead* read) {
        const std::string name = file_of(target).shown;
        if (!std::holds_alternative<FoundFile>(target)) return name + " not a file";
        const FileRead here = read == nullptr ? read_found(std::get<FoundFile>(target)) : FileRead{};
        const FileRead& done = read == nullptr ? here : *read;
        if (done.fault != 0) return name + " fault " + std::to_string(done.fault);
        return name + " " + std::to_string(done.stored.read_length);
    }
};

TEST(PooledReading, ToldInTheWalksOrderThroughAWindowSmallerThanThePool) {
    const Fleet fleet;
    // Folders listed ahead by the workers, or none; fewer than the workers, or many more.
    for (const PoolSize size : {PoolSize{8, 2}, PoolSize{3, 1, 1}, PoolSize{2, 64, 64}, PoolSize{8, 4, 3}, PoolSize{16, 8, 500}}) {
        TargetWalk walk({fleet.dir.path().string()}, true);
        std::ostringstream said;
        std::istringstream in;
        std::ostringstream err;
        std::vector<std::string> pooled;
        const int status = read_pooled(walk, said, size, in, false, err, [&](const Target& target, const FileRead* read) {
            EXPECT_NE(read, nullptr);
            pooled.push_back(Fleet::told(target, read));
            return 0;
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(pooled, fleet.serial) << size.workers << " workers, a window of " << size.window << ", " << size.folders << " folders ahead";
    }
}

TEST(PooledReading, AFailureOfTheTellingEndsThePoolAndIsRaised) {
    const Fleet fleet;
    TargetWalk walk({fleet.dir.path().string()}, true);
    std::ostringstream said;
    std::istringstream in;
    std::ostringstream err;
    std::size_t told = 0;
    EXPECT_THROW(read_pooled(walk, said, PoolSize{4, 16, 8}, in, false, err,
                             [&](const Target&, const FileRead*) -> int {
                                 if (++told == 30) throw std::runtime_error("output closed");
                                 return 0;
                             }),
                 std::runtime_error);
    EXPECT_EQ(told, 30u);
}

}  // namespace
}  // namespace tlv
