// The reader of NUL-separated name lists: every name byte for byte, an empty name a problem
// the list goes on after, a stream that breaks off a problem that ends it.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "tlvfile/name_list.hpp"

namespace tlv {
namespace {

using namespace std::string_literals;

// What the list gives, a problem written as "! " and its words.
std::vector<std::string> read_all(std::istream& in) {
    NameList list(in);
    std::vector<std::string> items;
    while (const std::optional<ListedName> item = list.next()) {
        if (const std::string* name = std::get_if<std::string>(&*item)) {
            items.push_back(*name);
        } else {
            items.push_back("! " + std::string(std::get<NameListProblem>(*item).text));
        }
    }
    return items;
}

TEST(NameList, NamesAsGivenAndEmptyOnesRefused) {
    const struct {
        std::string list;
        std::vector<std::string> items;
    } cases[] = {
        {"", {}},
        {"a\0"s, {"a"}},
        {"a\0b/c d\0"s, {"a", "b/c d"}},
        {"last without its NUL", {"last without its NUL"}},
        {"\0"s, {"! an empty file name names no file"}},
        {"a\0\0b\0"s, {"a", "! an empty file name names no file", "b"}},
        {"\n\0 \0\xff\x01\0"s, {"\n", " ", "\xff\x01"}},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.list);
        EXPECT_EQ(read_all(in), c.items) << testing::PrintToString(c.list);
    }
}

// Gives its names, then fails as a device that stops answering does.
class BreakingOff : public std::streambuf {
public:
    explicit BreakingOff(std::string names) : names_(std::move(names)) {
        setg(names_.data(), names_.data(), names_.data() + names_.size());
    }

protected:
    int_type underflow() override { throw std::runtime_error("input/output error"); }

private:
    std::string names_;
};

TEST(NameList, AListThatBreaksOffEndsWithItsProblem) {
    BreakingOff buffer("a\0b\0half"s);
    std::istream in(&buffer);
    EXPECT_EQ(read_all(in), (std::vector<std::string>{"a", "b", "! could not be read to its end"}))
        << "a name cut short is not taken";
}

}  // namespace
}  // namespace tlv
