// Arbitrary bytes into the terminal key decoder, in arbitrary pieces and at arbitrary times:
// no crash, and every key is a character other than NUL or an extended key with a scan code.
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/terminal/key_decoder.hpp"

using namespace tlv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    KeyDecoder decoder(KeyDecoder::Options{KeyDecoder::default_esc_delay_ms, (data[0] & 1) != 0});
    std::int64_t now = 0;
    std::size_t i = 1;
    std::size_t keys = 0;
    auto check = [&](Key key) {
        if (key.none()) return false;
        if (key.is_extended() && key.scan_code() == 0) __builtin_trap();
        if (key.is_character() && key.code() == 0) __builtin_trap();  // NUL is never a key
        ++keys;
        return true;
    };
    while (i < size) {
        // A control byte: the length of the next piece and the time that passes before it.
        const std::uint8_t control = data[i++];
        const std::size_t piece = 1 + control % 8;
        now += (control >> 3) * 2;
        const std::size_t n = std::min(piece, size - i);
        decoder.feed(std::string(reinterpret_cast<const char*>(data + i), n), now);
        i += n;
        while (check(decoder.next_key(now))) {
        }
    }
    now += 1000;
    while (check(decoder.next_key(now))) {
    }
    if (decoder.deadline().has_value()) __builtin_trap();  // nothing left waiting
    if (keys > size) __builtin_trap();                       // never more keys than bytes
    return 0;
}
