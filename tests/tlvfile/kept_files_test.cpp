// The packing of set's kept files gives back every file as it was kept, in order and by its
// place, however its route, name, start and "file" differ from the file before it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tlvfile/file_paths.hpp"
#include "tlvfile/kept_files.hpp"

namespace tlv {
namespace {

Route route_of(const std::string& start, const std::vector<std::pair<std::string, bool>>& steps) {
    Route route{utf8_path(start), {}, {}};
    for (const auto& [name, link] : steps) route.below.push_back({name, {}, link});
    return route;
}

std::string path_of(const Route& route, const std::string& name) {
    std::filesystem::path path = route.start;
    for (const RouteStep& step : route.below) path /= utf8_path(step.name);
    return shown_path(path / utf8_path(name));
}

void expect_same(const KeptFile& got, const KeptFile& kept, std::size_t place) {
    EXPECT_EQ(got.given, kept.given) << place;
    EXPECT_EQ(got.name, kept.name) << place;
    EXPECT_EQ(got.route.start, kept.route.start) << place;
    ASSERT_EQ(got.route.below.size(), kept.route.below.size()) << place;
    for (std::size_t s = 0; s < kept.route.below.size(); ++s) {
        EXPECT_EQ(got.route.below[s].name, kept.route.below[s].name) << place << " step " << s;
        EXPECT_EQ(got.route.below[s].through_link, kept.route.below[s].through_link) << place << " step " << s;
    }
    EXPECT_EQ(got.identities, kept.identities) << place;
    EXPECT_EQ(got.to_write, kept.to_write) << place;
    EXPECT_EQ(got.refused, kept.refused) << place;
    ASSERT_EQ(got.fault.has_value(), kept.fault.has_value()) << place;
    if (kept.fault) {
        EXPECT_EQ(got.fault->fault, kept.fault->fault) << place;
        EXPECT_EQ(got.fault->line, kept.fault->line) << place;
        EXPECT_EQ(got.fault->written, kept.fault->written) << place;
        EXPECT_EQ(got.fault->torn, kept.fault->torn) << place;
    }
}

TEST(KeptFiles, EveryFileComesBackAsKeptInOrderAndByItsPlace) {
    const std::string long_name(300, 'n');  // a length past one byte of its number
    std::vector<KeptFile> files;
    // A tree's files, as its walk gives them; now and then one of another kind.
    for (int s = 0; s < 200; ++s) {
        const Route route = route_of("", {{"tree", false}, {"region" + std::to_string(s % 3), false}, {"site" + std::to_string(s), false}});
        KeptFile file{path_of(route, "config.tlv"), {}, route, "config.tlv", 0x0123456789abcdefULL * static_cast<unsigned>(s + 1), s % 2 == 0, s % 17 == 0};
        switch (s % 23) {
        case 3: file.name = "CONFIG.TLV"; file.given = path_of(route, file.name); break;    // another spelling
        case 5: file.given = "./tree//site" + std::to_string(s); break;                       // not the route's path
        case 7: file.route.below.back().through_link = true; break;                          // through a link
        case 9: file.route = route_of("/", {{"srv", false}, {long_name, true}});            // another start
                file.given = path_of(file.route, file.name); break;
        case 11: file.fault = Faulted{75, "", false, true}; file.identities = 0; break;
        case 13: file.fault = Faulted{67, "tree: a line of its own \xff", true, false}; file.identities = 0; break;
        case 15: file.route = route_of("", {}); file.given = "config.tlv"; break;           // here
        case 17: file.name = ""; file.given = "tree/"; break;                                 // no name
        default: break;
        }
        files.push_back(file);
    }
    KeptFiles kept;
    for (const KeptFile& file : files) kept.add(file);
    ASSERT_EQ(kept.size(), files.size());
    KeptFiles::Reader reader(kept);
    for (std::size_t place = 0; place < files.size(); ++place) {
        const std::optional<KeptFile> got = reader.next();
        ASSERT_TRUE(got) << place;
        expect_same(*got, files[place], place);
        EXPECT_EQ(kept.given_at(place), files[place].given) << place;
    }
    EXPECT_FALSE(reader.next());
}

// 100,000 sites in 100 regions, in the order a walk gives them.
TEST(KeptFiles, AFileOfATreeTakesAFewBytes) {
    KeptFiles kept;
    for (int r = 0; r < 100; ++r) {
        for (int s = r; s < 100000; s += 100) {
            const Route route = route_of("", {{"tree", false}, {"region" + std::to_string(r), false}, {"site" + std::to_string(s), false}});
            kept.add({path_of(route, "config.tlv"), {}, route, "config.tlv", 1, true, false});
        }
    }
    EXPECT_LE(kept.bytes(), 100000u * 24) << "more than 24 bytes a file";
}

}  // namespace
}  // namespace tlv
