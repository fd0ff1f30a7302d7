// A keyed 64-bit hash (SipHash-2-4) of a stream of bytes: with a key drawn for each run, no
// one who does not know the key can make two inputs give the same value on purpose.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tlv {

using HashKey = std::array<std::uint64_t, 2>;

// A key drawn from the system's source of randomness.
HashKey random_hash_key();

class KeyedHash {
public:
    explicit KeyedHash(const HashKey& key);

    void add(std::string_view bytes);
    void add(std::uint64_t word);
    // The hash of everything added so far; more may be added after.
    std::uint64_t value() const;

private:
    void compress(std::uint64_t word);

    std::array<std::uint64_t, 4> v_;
    std::uint64_t tail_ = 0;      // the bytes not yet making a whole word, little-endian
    std::uint64_t length_ = 0;    // of all bytes added
};

}  // namespace tlv
