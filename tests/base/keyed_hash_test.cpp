// The keyed hash against its authors' test vectors, and the same value whether bytes come
// one by one, as words, or at once.
#include <gtest/gtest.h>

#include <string>

#include "base/keyed_hash.hpp"

namespace tlv {
namespace {

// Key 00 01 … 0f, message 00 01 … (n-1): the first values of the reference table.
TEST(KeyedHash, GivesTheReferenceValues) {
    const HashKey key{0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL};
    const struct {
        std::size_t length;
        std::uint64_t value;
    } cases[] = {{0, 0x726fdb47dd0e0e31ULL}, {1, 0x74f839c593dc67fdULL}, {7, 0xab0200f58b01d137ULL},
                 {8, 0x93f5f5799a932462ULL}, {15, 0xa129ca6149be45e5ULL}, {63, 0x958a324ceb064572ULL}};
    for (const auto& c : cases) {
        std::string message;
        for (std::size_t i = 0; i < c.length; ++i) message.push_back(static_cast<char>(i));
        KeyedHash whole(key);
        whole.add(message);
        EXPECT_EQ(whole.value(), c.value) << c.length << " bytes";
        KeyedHash bytewise(key);
        for (const char b : message) bytewise.add(std::string_view(&b, 1));
        EXPECT_EQ(bytewise.value(), c.value) << c.length << " bytes one by one";
    }
}

TEST(KeyedHash, AWordIsItsEightBytesLowFirstAndTheKeyChangesTheValue) {
    const HashKey key{1, 2};
    KeyedHash words(key);
    words.add(std::uint64_t{0x0807060504030201ULL});
    KeyedHash bytes(key);
    bytes.add(std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
    EXPECT_EQ(words.value(), bytes.value());
    KeyedHash other(HashKey{1, 3});
    other.add(std::uint64_t{0x0807060504030201ULL});
    EXPECT_NE(other.value(), words.value());
    EXPECT_NE(random_hash_key(), random_hash_key());
}

}  // namespace
}  // namespace tlv
