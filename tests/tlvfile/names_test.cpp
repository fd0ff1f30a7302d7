// Names exact in every output: JSON keeps the bytes of a name that is not UTF-8, the text
// forms escape it, and names pass NUL-separated both ways.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/defaults.hpp"
#include "support/program_run.hpp"
#include "support/temp_dir.hpp"
#include "support/tlvfile_run.hpp"
#include "tlvfile/json_file_name.hpp"

namespace tlv {
namespace {

using testing::default_record;
using testing::ProgramRun;
using testing::TempDir;
using testing::tlvfile;

TEST(TlvfileNames, JsonKeepsTheBytesOfANameThatIsNotUtf8) {
    EXPECT_EQ(base64_of(""), "");
    EXPECT_EQ(base64_of("f"), "Zg==");
    EXPECT_EQ(base64_of("fo"), "Zm8=");
    EXPECT_EQ(base64_of("foo"), "Zm9v");
    EXPECT_EQ(base64_of("x\xff"), "eP8=");
    nlohmann::ordered_json object;
    put_file_name(object, "site/config.tlv");
    EXPECT_EQ(object.dump(), R"({"file":"site/config.tlv"})");
    object = {};
    put_file_name(object, "x\xfe/config.tlv");
    EXPECT_EQ(object["file_bytes"], "eP4vY29uZmlnLnRsdg==");

#if !defined(_WIN32)
    TempDir dir;
    for (const char* folder : {"fleet", "fleet/x\xfe", "fleet/x\xff"}) std::filesystem::create_directory(dir / folder);
    dir.write("fleet/x\xfe/config.tlv", default_record());
    dir.write("fleet/x\xff/config.tlv", default_record());
    const ProgramRun run = tlvfile(dir, {"check", "--json", "-r", "fleet"});
    EXPECT_EQ(run.status, 0) << run.err;
    const nlohmann::json json = nlohmann::json::parse(run.out);
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(json[0]["file"], json[1]["file"]) << "the same replacement character";
    EXPECT_EQ(json[0]["file_bytes"], "ZmxlZXQveP4vY29uZmlnLnRsdg==");
    EXPECT_EQ(json[1]["file_bytes"], "ZmxlZXQveP8vY29uZmlnLnRsdg==");
#endif
}

#if !defined(_WIN32)
TEST(TlvfileNames, NamesPassNulSeparatedBothWays) {
    TempDir dir;
    const std::string odd = "odd\nname \\ \xe2\x80\xae";
    std::filesystem::create_directory(dir / odd);
    dir.write(odd + "/config.tlv", default_record());
    dir.write("plain.tlv", default_record());
    testing::RunOptions names;
    names.standard_input = odd + std::string(1, '\0') + "plain.tlv" + std::string(1, '\0') + "nowhere.tlv";
    ProgramRun run = tlvfile(dir, {"check", "--files0-from=-", "-0"}, names);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, odd + "/config.tlv" + std::string(1, '\0') + "ok\nplain.tlv" + std::string(1, '\0') + "ok\n");
    EXPECT_EQ(run.err, "tlvfile: nowhere.tlv: fault 53 (file not found)\n");
    run = tlvfile(dir, {"check", "--files0-from=-"}, names);
    EXPECT_EQ(run.out, "odd\\x0aname \\\\ \\xe2\\x80\\xae/config.tlv: ok\nplain.tlv: ok\n");

    // From a file, the last name without its NUL; an empty name is trouble, the rest is read.
    dir.write("list", "plain.tlv" + std::string(2, '\0') + "plain.tlv");
    run = tlvfile(dir, {"show", "--files0-from", "list", "-0"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "tlvfile: list: an empty file name names no file\n");
    EXPECT_EQ(run.out.substr(0, 11), "plain.tlv" + std::string(1, '\0') + "\n") << "a block headed by the raw name";
    run = tlvfile(dir, {"get", "--files0-from", "list", "-0", "tgi"});
    EXPECT_EQ(run.out, "plain.tlv" + std::string(1, '\0') + "5\n" + "plain.tlv" + std::string(1, '\0') + "5\n");
    run = tlvfile(dir, {"check", "--files0-from", "missing-list"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "tlvfile: missing-list: cannot be opened\n");
}
#endif

}  // namespace
}  // namespace tlv
