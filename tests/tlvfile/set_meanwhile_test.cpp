// `set` over many files holds none open between its reading and its writing, so a file may be
// written by another program meanwhile: each is read again when it is opened to be written,
// and what it holds then is what the write keeps. Run in-process, so that the other
// program's write falls exactly between the two.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "support/record_offsets.hpp"
#include "support/temp_dir.hpp"
#include "tlvfile/file_paths.hpp"
#include "tlvfile/write.hpp"

namespace tlv {
namespace {

using testing::record_with;
using testing::TempDir;

// A list of names ended by NULs that runs `meanwhile` once when it is read to its end: the
// walk has then read and judged every file named, and written none.
class NamesThenMeanwhile : public std::streambuf {
public:
    NamesThenMeanwhile(std::string names, std::function<void()> meanwhile)
        : names_(std::move(names)), meanwhile_(std::move(meanwhile)) {
        setg(names_.data(), names_.data(), names_.data() + names_.size());
    }

protected:
    int_type underflow() override {
        if (meanwhile_) std::exchange(meanwhile_, nullptr)();
        return traits_type::eof();
    }

private:
    std::string names_;
    std::function<void()> meanwhile_;
};

struct SetRun {
    int status = 0;
    std::string out;
    std::string err;
};

// set over site a then site b, with `meanwhile` between the reading and the writing.
SetRun set_with(const TempDir& dir, std::vector<std::string> assignments, const std::string& json,
             const std::function<void()>& meanwhile) {
    const std::string names = utf8_text(dir / "a") + '\0' + utf8_text(dir / "b") + '\0';
    NamesThenMeanwhile buffer(names, meanwhile);
    std::istream in(&buffer);
    std::ostringstream out;
    std::ostringstream err;
    SetRequest request;
    request.targets.files0_from = "-";
    request.write.values.assignments = std::move(assignments);
    request.write.values.json = json;
    request.write.output.quiet = true;
    request.write.output.json_lines = true;
    const int status = run_set(request, {in, out, err, false});
    return {status, out.str(), err.str()};
}

TEST(TlvfileSetMeanwhile, EachFileIsJudgedAgainByWhatItHoldsWhenItIsWritten) {
    struct Case {
        const char* what;
        std::vector<std::string> assignments;
        const char* json;                  // values as a document in the folder, or none
        std::string a, b;                  // what the sites hold first
        std::string a_meanwhile;           // what another program writes into site a; "" removes it
        int status;
        bool a_written;                    // as its JSON line says
        std::string a_after, b_after;      // "" for no file
        const char* said;                  // a part of what is said on err, or "" for nothing said
    };
    const std::string tgi5 = record_with({{"tgi", 5}});
    const std::string tgi16 = record_with({{"tgi", 16}});
    const std::vector<Case> cases{
        {"a parameter not given, changed meanwhile, is kept", {"tgi=9"}, "", tgi5, tgi5,
         record_with({{"tgi", 5}, {"nt", 300}}), 0, true, record_with({{"tgi", 9}, {"nt", 300}}),
         record_with({{"tgi", 9}}), ""},
        {"made to hold the values meanwhile: not written again", {"tgi=9"}, "", tgi5, tgi5,
         record_with({{"tgi", 9}}), 0, false, record_with({{"tgi", 9}}), record_with({{"tgi", 9}}), ""},
        {"a value refused by what it holds now: that file only is left", {}, R"({"tgi": 16, "nt": 200})", tgi16,
         tgi16, tgi5, 1, false, tgi5, record_with({{"tgi", 16}, {"nt", 200}}),
         "tgi 16: Entry must be in the range  1 and 15\n"},
        {"removed meanwhile: trouble, and the other is written", {"tgi=9"}, "", tgi5, tgi5, "", 2, false, "",
         record_with({{"tgi", 9}}), "fault 53 (file not found); nothing was written\n"},
    };
    for (const Case& each : cases) {
        TempDir dir;
        for (const char* site : {"a", "b"}) std::filesystem::create_directory(dir / site);
        dir.write("a/config.tlv", each.a);
        dir.write("b/config.tlv", each.b);
        std::string json;
        if (*each.json != '\0') {
            dir.write("values.json", each.json);
            json = utf8_text(dir / "values.json");
        }
        const SetRun run = set_with(dir, each.assignments, json, [&] {
            if (each.a_meanwhile.empty()) {
                std::filesystem::remove(dir / "a" / "config.tlv");
            } else {
                dir.write("a/config.tlv", each.a_meanwhile);
            }
        });
        EXPECT_EQ(run.status, each.status) << each.what << ": " << run.err;
        // One line a file, in the order named; site b is written whatever became of site a.
        std::istringstream lines(run.out);
        std::string a_line;
        std::string b_line;
        std::getline(lines, a_line);
        std::getline(lines, b_line);
        EXPECT_EQ(nlohmann::json::parse(a_line)["written"], each.a_written) << each.what << ": " << a_line;
        EXPECT_EQ(nlohmann::json::parse(b_line)["written"], true) << each.what << ": " << b_line;
        EXPECT_EQ(dir.exists("a/config.tlv") ? dir.read("a/config.tlv") : "", each.a_after) << each.what;
        EXPECT_EQ(dir.read("b/config.tlv"), each.b_after) << each.what;
        if (*each.said == '\0') {
            EXPECT_EQ(run.err, "") << each.what;
        } else {
            // Said once, of site a.
            const std::string a_named = utf8_text(dir / "a" / "config.tlv") + ": ";
            EXPECT_EQ(run.err.find(a_named), run.err.rfind(a_named)) << each.what << ": " << run.err;
            EXPECT_NE(run.err.find(a_named), std::string::npos) << each.what << ": " << run.err;
            EXPECT_NE(run.err.find(each.said), std::string::npos) << each.what << ": " << run.err;
            EXPECT_EQ(run.err.find("b" + std::string(1, std::filesystem::path::preferred_separator) + "config.tlv"),
                      std::string::npos)
                << each.what << ": " << run.err;
        }
    }
}

TEST(TlvfileSetMeanwhile, AFileReplacedMeanwhileIsNotWrittenAndTheOthersAre) {
    TempDir dir;
    for (const char* site : {"a", "b"}) std::filesystem::create_directory(dir / site);
    const std::string tgi5 = record_with({{"tgi", 5}});
    const std::string other = record_with({{"tgi", 3}});
    dir.write("a/config.tlv", tgi5);
    dir.write("b/config.tlv", tgi5);
    // Another file put in its place under the same name: it was never read, so it is not
    // the file the values were judged for.
    const SetRun run = set_with(dir, {"tgi=9"}, "", [&] {
        dir.write("a/other.tlv", other);
        std::filesystem::rename(dir / "a" / "other.tlv", dir / "a" / "config.tlv");
    });
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("fault 75"), std::string::npos) << run.err;
    EXPECT_EQ(dir.read("a/config.tlv"), other);
    EXPECT_EQ(dir.read("b/config.tlv"), record_with({{"tgi", 9}}));
}

}  // namespace
}  // namespace tlv
