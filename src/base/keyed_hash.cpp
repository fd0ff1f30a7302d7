// SipHash-2-4, as its authors give it, fed a byte or a word at a time.
#include "base/keyed_hash.hpp"

#include <random>

namespace tlv {

namespace {

// Collects input bytes into 64-bit words, mixes each full word into four state words with two
// rounds, and finishes with four more rounds on a copy. How the input is split between calls does
// not matter, only the order of its bytes.
constexpr std::uint64_t rotated(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

void sip_round(std::array<std::uint64_t, 4>& v) {
    v[0] += v[1];
    v[1] = rotated(v[1], 13) ^ v[0];
    v[0] = rotated(v[0], 32);
    v[2] += v[3];
    v[3] = rotated(v[3], 16) ^ v[2];
    v[0] += v[3];
    v[3] = rotated(v[3], 21) ^ v[0];
    v[2] += v[1];
    v[1] = rotated(v[1], 17) ^ v[2];
    v[2] = rotated(v[2], 32);
}

}  // namespace

HashKey random_hash_key() {
    std::random_device random;
    HashKey key{};
    // Each draw gives 32 bits, so two fill a word.
    for (std::uint64_t& word : key) word = (static_cast<std::uint64_t>(random()) << 32) ^ random();
    return key;
}

KeyedHash::KeyedHash(const HashKey& key)
    : v_{key[0] ^ 0x736f6d6570736575ULL, key[1] ^ 0x646f72616e646f6dULL, key[0] ^ 0x6c7967656e657261ULL,
         key[1] ^ 0x7465646279746573ULL} {}

void KeyedHash::compress(std::uint64_t word) {
    v_[3] ^= word;
    sip_round(v_);
    sip_round(v_);
    v_[0] ^= word;
}

void KeyedHash::add(std::string_view bytes) {
    for (const char c : bytes) {
        // The unsigned cast keeps a byte such as E9 from spreading sign bits over its neighbours.
        tail_ |= static_cast<std::uint64_t>(static_cast<unsigned char>(c)) << (8 * (length_ % 8));
        ++length_;
        if (length_ % 8 == 0) {
            compress(tail_);
            tail_ = 0;
        }
    }
}

void KeyedHash::add(std::uint64_t word) {
    for (int byte = 0; byte < 8; ++byte) {
        const char c = static_cast<char>((word >> (8 * byte)) & 0xff);
        add(std::string_view(&c, 1));
    }
}

std::uint64_t KeyedHash::value() const {
    KeyedHash last = *this;
    // At most seven bytes are pending, so the top byte is free for the length modulo 256.
    last.compress(last.tail_ | (length_ << 56));
    last.v_[2] ^= 0xff;
    for (int round = 0; round < 4; ++round) sip_round(last.v_);
    return last.v_[0] ^ last.v_[1] ^ last.v_[2] ^ last.v_[3];
}

}  // namespace tlv
