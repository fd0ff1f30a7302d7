// Names exact in every output: the escaping of messages maps back to one text, JSON keeps the
// bytes of a name that is not UTF-8, and names pass NUL-separated both ways.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/defaults.hpp"
#include "support/program_run.hpp"
#include "support/temp_dir.hpp"
#include "support/tlvfile_run.hpp"
#include "tlvfile/json_file_name.hpp"
#include "tlvfile/text_escaping.hpp"

namespace tlv {
namespace {

using testing::default_record;
using testing::ProgramRun;
using testing::TempDir;
using testing::tlvfile;

// Runs each row through escaped_text. Control bytes, DEL, C1 controls, direction controls and
// malformed UTF-8 come out as a backslash, an x and two lower-case hex digits for each byte, while
// other well-formed text passes unchanged. The pair c2 9b is valid UTF-8 for U+009B, yet it is
// escaped because it is a control. Literals split before C1 or cba stop the hex escape from taking
// those letters as further digits.
TEST(TlvfileNames, TheEscapingOfMessages) {
    const struct {
        std::string text;
        std::string escaped;
    } cases[] = {
        {"site1/config.tlv", "site1/config.tlv"},
        {"n\nm", "n\\x0am"},
#if defined(_WIN32)
        {"n\\x0am", "n\\x0am"},  // the folder separator
#else
        {"n\\x0am", "n\\\\x0am"},  // not the same as the line above
        {"a\\b", "a\\\\b"},
#endif
        {"x\xff", "x\\xff"},
        {"x\xfe", "x\\xfe"},
        {"\x1b[2J\x7f", "\\x1b[2J\\x7f"},
        {"\xc2\x9b" "C1", "\\xc2\\x9bC1"},
        {"abc\xe2\x80\xae" "cba", "abc\\xe2\\x80\\xaecba"},  // U+202E, right-to-left override
        {"\xe2\x80\xaa\xe2\x81\xa6\xe2\x81\xa9", "\\xe2\\x80\\xaa\\xe2\\x81\\xa6\\xe2\\x81\\xa9"},
        {"\xe2\x80\xa9\xe2\x81\xaa", "\xe2\x80\xa9\xe2\x81\xaa"},  // just outside both ranges
        {"Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac", "Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // a surrogate
        {"\xc0\xaf", "\\xc0\\xaf"},          // an over-long slash
    };
    for (const auto& c : cases) EXPECT_EQ(escaped_text(c.text), c.escaped) << c.escaped;
}

// A name in valid UTF-8 is stored under "file" alone. Any other name also gets "file_bytes", the
// base64 of its exact bytes, because its "file" text no longer tells which name it was.
TEST(TlvfileNames, JsonKeepsTheBytesOfANameThatIsNotUtf8) {
    // The lengths 0 to 3 cover both paddings and none. In the last case the bytes 78 ff split into
    // the six-bit groups 30, 15 and 60, which are e, P and 8, and one = fills the group of four.
    EXPECT_EQ(base64_of(""), "");
    EXPECT_EQ(base64_of("f"), "Zg==");
    EXPECT_EQ(base64_of("fo"), "Zm8=");
    EXPECT_EQ(base64_of("foo"), "Zm9v");
    EXPECT_EQ(base64_of("x\xff"), "eP8=");
    nlohmann::ordered_json object;
    put_file_name(object, "site/config.tlv");
    // Comparing the whole dump also proves that no "file_bytes" key was added.
    EXPECT_EQ(object.dump(), R"({"file":"site/config.tlv"})");
    // Emptied so that no key left from the first name can satisfy the check of the second.
    object = {};
    put_file_name(object, "x\xfe/config.tlv");
    EXPECT_EQ(object["file_bytes"], base64_of("x\xfe/config.tlv"));

#if !defined(_WIN32)
    TempDir dir;
    // create_directory makes one level only, so "fleet" has to come before the folders inside it.
    for (const char* folder : {"fleet", "fleet/x\xfe", "fleet/x\xff"}) std::filesystem::create_directory(dir / folder);
    dir.write("fleet/x\xfe/config.tlv", default_record());
    dir.write("fleet/x\xff/config.tlv", default_record());
    const ProgramRun run = tlvfile(dir, {"check", "--json", "-r", "fleet"});
    EXPECT_EQ(run.status, 0) << run.err;
    const nlohmann::json json = nlohmann::json::parse(run.out);
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(json[0]["file"], json[1]["file"]) << "the same replacement character";
    // The bytes cover the whole path as told, not only the folder's name. The two checks also fix
    // the order: fe comes before ff.
    EXPECT_EQ(json[0]["file_bytes"], base64_of("fleet/x\xfe/config.tlv"));
    EXPECT_EQ(json[1]["file_bytes"], base64_of("fleet/x\xff/config.tlv"));
#endif
}

#if !defined(_WIN32)
TEST(TlvfileNames, NamesPassNulSeparatedBothWays) {
    TempDir dir;
    // Holds a newline, a space, a backslash and U+202E, so the raw and the escaped output differ
    // in three places.
    const std::string odd = "odd\nname \\ \xe2\x80\xae";
    std::filesystem::create_directory(dir / odd);
    dir.write(odd + "/config.tlv", default_record());
    dir.write("plain.tlv", default_record());
    testing::RunOptions names;
    // The NULs are appended as counted strings because one inside a plain literal would end it
    // early. The first name is a folder, answered by the config.tlv inside it, and the last has no
    // NUL after it.
    names.standard_input = odd + std::string(1, '\0') + "plain.tlv" + std::string(1, '\0') + "nowhere.tlv";
    ProgramRun run = tlvfile(dir, {"check", "--files0-from=-", "-0"}, names);
    // The missing third file alone makes the status 2; the two before it are still answered.
    EXPECT_EQ(run.status, 2);
    // With -0 a NUL takes the place of the colon and space after a name, and the answer still ends
    // in a newline.
    EXPECT_EQ(run.out, odd + "/config.tlv" + std::string(1, '\0') + "ok\nplain.tlv" + std::string(1, '\0') + "ok\n");
    EXPECT_EQ(run.err, "tlvfile: nowhere.tlv: fault 53 (file not found)\n");
    run = tlvfile(dir, {"check", "--files0-from=-"}, names);
    EXPECT_EQ(run.out, "odd\\x0aname \\\\ \\xe2\\x80\\xae/config.tlv: ok\nplain.tlv: ok\n");

    // From a file, the last name without its NUL; an empty name is trouble, the rest is read.
    dir.write("list", "plain.tlv" + std::string(2, '\0') + "plain.tlv");
    run = tlvfile(dir, {"show", "--files0-from", "list", "-0"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "tlvfile: list: an empty file name names no file\n");
    // Eleven characters are the nine of plain.tlv, its NUL and the newline that ends the heading.
    EXPECT_EQ(run.out.substr(0, 11), "plain.tlv" + std::string(1, '\0') + "\n") << "a block headed by the raw name";
    run = tlvfile(dir, {"get", "--files0-from", "list", "-0", "tgi"});
    EXPECT_EQ(run.out, "plain.tlv" + std::string(1, '\0') + "5\n" + "plain.tlv" + std::string(1, '\0') + "5\n");
    run = tlvfile(dir, {"check", "--files0-from", "missing-list"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "tlvfile: missing-list: cannot be opened\n");
}

// A find that selected nothing gives an empty list: said, and no fault, for every command.
TEST(TlvfileNames, AnEmptyListIsSaidAndIsNoFault) {
    TempDir dir;
    // This file must stay untouched: a set that took an empty list for no list at all could write
    // tgi 3 into it, which the comparison after the loop would show.
    dir.write("config.tlv", default_record());
    const struct {
        std::vector<std::string> arguments;
        std::string out;
    } cases[] = {
        {{"show"}, ""},           {{"show", "--json"}, "[]\n"}, {{"check", "--json-lines"}, ""},
        {{"get", "tgi"}, ""},     {{"set", "tgi=3"}, ""},       {{"set", "-n", "--json-lines", "tgi=3"}, ""},
    };
    for (const auto& c : cases) {
        for (const std::string list : {"-", "/dev/null"}) {
            std::vector<std::string> arguments = c.arguments;
            arguments.push_back("--files0-from=" + list);
            const ProgramRun run = tlvfile(dir, arguments);
            const std::string named = list == "-" ? "standard input" : list;
            EXPECT_EQ(run.status, 0) << arguments[0] << " " << list;
            EXPECT_EQ(run.err, "tlvfile: " + named + ": no file names in this list\n") << arguments[0] << " " << list;
            // Only --json prints anything, since an empty array is still a whole document;
            // --json-lines has no lines to give.
            EXPECT_EQ(run.out, c.out) << arguments[0] << " " << list;
        }
    }
    EXPECT_EQ(dir.read("config.tlv"), default_record()) << "no list is no config.tlv here";
    // A list of empty names only is trouble, said of each, and not said to be empty.
    testing::RunOptions empty_names;
    empty_names.standard_input = std::string(2, '\0');
    const ProgramRun run = tlvfile(dir, {"get", "tgi", "--files0-from=-"}, empty_names);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "tlvfile: standard input: an empty file name names no file\n"
                       "tlvfile: standard input: an empty file name names no file\n");
}

// get tells each name's values before it waits for the next name, not only at the end.
TEST(TlvfileNames, EachNameIsAnsweredBeforeTheNextIsWaitedFor) {
    TempDir dir;
    dir.write("a.tlv", default_record());
    int names[2];
    int answers[2];
    // The test writes names into one pipe and reads answers from the other. Each side must close
    // the ends it does not use: a write end of names left open in the child would keep the program
    // from ever seeing the end of its list.
    ASSERT_EQ(::pipe(names), 0);
    ASSERT_EQ(::pipe(answers), 0);
    // A fork copies stdio buffers that are not yet written, so they are emptied first.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        // A failed setup leaves through _exit with 126, and a failed exec with 127, so neither
        // runs the rest of the tests in the child and both fail the status check at the end.
        if (::chdir(dir.path().c_str()) != 0 || ::dup2(names[0], 0) < 0 || ::dup2(answers[1], 1) < 0) ::_exit(126);
        ::close(names[1]);
        ::close(answers[0]);
        ::execl(TLVFILE_PROGRAM, TLVFILE_PROGRAM, "get", "tgi", "--files0-from=-", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(names[0]);
    ::close(answers[1]);
    const std::string first = std::string("a.tlv") + '\0';
    ASSERT_EQ(::write(names[1], first.data(), first.size()), static_cast<ssize_t>(first.size()));
    // The answer comes while the list is still open; a deadline only for a program that hangs.
    pollfd ready{answers[0], POLLIN, 0};
    const int answered = ::poll(&ready, 1, 30000);
    std::string said(64, '\0');
    // Read only once poll has reported the pipe, so a program that stays silent cannot block the
    // test here.
    const ssize_t got = answered == 1 ? ::read(answers[0], said.data(), said.size()) : -1;
    ::close(names[1]);
    std::string rest(64, '\0');
    // With the list closed the program can finish; reading until nothing comes waits for it to
    // close its output.
    while (::read(answers[0], rest.data(), rest.size()) > 0) {
    }
    ::close(answers[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Checked only after the pipes are closed and the child is reaped, because a failed ASSERT
    // leaves the function at once.
    ASSERT_EQ(answered, 1) << "no answer before the list was ended";
    // A got of -1 is raised to 0 first; cast as it is, it would become a huge count and keep all
    // 64 NULs of the buffer.
    EXPECT_EQ(said.substr(0, static_cast<std::size_t>(std::max<ssize_t>(got, 0))), "a.tlv: 5\n");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
#endif

}  // namespace
}  // namespace tlv
