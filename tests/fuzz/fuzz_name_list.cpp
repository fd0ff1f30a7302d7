// Arbitrary bytes as a NUL-separated list of names (as find -print0 writes them), read whole
// or from a stream that fails part-way as the first byte says: each name comes back byte for
// byte in order, an empty one as its problem; a failing stream gives the names it finished
// and then its problem, last.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <variant>
#include <vector>

#include "tlvfile/name_list.hpp"

using namespace tlv;

namespace {

// The bytes given, then a read that fails (when `fails` is set) instead of the end.
class FailingBuffer : public std::streambuf {
public:
    FailingBuffer(std::string bytes, bool fails) : bytes_(std::move(bytes)), fails_(fails) {
        setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
    }

protected:
    int_type underflow() override {
        if (fails_) throw std::runtime_error("the device failed");
        return traits_type::eof();
    }

private:
    std::string bytes_;
    bool fails_;
};

// What the list holds, item by item, read here by its definition: every piece ended by a NUL
// and, in a list that ends, a last piece without one.
std::vector<ListedName> expected_items(const std::string& bytes, bool fails) {
    std::vector<ListedName> items;
    std::size_t start = 0;
    for (std::size_t end = bytes.find('\0'); end != std::string::npos; end = bytes.find('\0', start)) {
        if (end == start) {
            items.emplace_back(empty_name_in_list);
        } else {
            items.emplace_back(bytes.substr(start, end - start));
        }
        start = end + 1;
    }
    if (fails) {
        items.emplace_back(list_unreadable);
    } else if (start < bytes.size()) {
        items.emplace_back(bytes.substr(start));
    }
    return items;
}

bool same(const ListedName& a, const ListedName& b) {
    if (a.index() != b.index()) return false;
    if (const auto* name = std::get_if<std::string>(&a)) return *name == std::get<std::string>(b);
    return std::get<NameListError>(a).text == std::get<NameListError>(b).text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool fails = (data[0] & 1) != 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    FailingBuffer buffer(bytes, fails);
    std::istream in(&buffer);
    NameList list(in);

    const std::vector<ListedName> expected = expected_items(bytes, fails);
    std::size_t i = 0;
    for (std::optional<ListedName> item = list.next(); item; item = list.next(), ++i) {
        if (i >= expected.size() || !same(*item, expected[i])) __builtin_trap();
    }
    if (i != expected.size()) __builtin_trap();
    if (list.next()) __builtin_trap();  // over, and stays over
    return 0;
}
