// Terminal bytes in, key texts out: ordinary keys as one character, extended keys as code 0
// and their PC scan code. Pure: the caller supplies the bytes and the time.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace tlv {

class KeyDecoder {
public:
    struct Options {
        int esc_delay_ms = 25;  // a lone Esc is Esc once this long passes with no other byte
        bool utf8 = true;       // else bytes from 128 on are Latin-1
    };

    KeyDecoder() : KeyDecoder(Options{}) {}
    explicit KeyDecoder(Options options) : options_(options) {}

    void feed(std::string_view bytes, std::int64_t now_ms);
    // The oldest decoded key, or "" when none is complete yet.
    std::string next_key(std::int64_t now_ms);
    // When a pending escape sequence stops waiting for more bytes.
    std::optional<std::int64_t> deadline() const;

private:
    // Decodes what is pending; with `timed_out`, an incomplete sequence is settled as well.
    void decode(bool timed_out);
    // Settles one escape sequence at the start of pending_; false when more bytes are needed.
    bool decode_escape(bool timed_out);
    bool decode_csi(std::size_t start, bool alt, bool timed_out);
    bool decode_ss3(std::size_t start, bool alt, bool timed_out);
    bool decode_string_sequence(std::size_t start, bool timed_out);
    bool decode_character(bool timed_out);
    void emit(std::string key_text) { keys_.push_back(std::move(key_text)); }
    void drop(std::size_t n) { pending_.erase(0, n); }

    Options options_;
    std::string pending_;
    std::int64_t pending_since_ = 0;
    bool discarding_ = false;  // inside an over-long sequence, up to its final byte
    bool after_cr_ = false;    // a line feed right after a carriage return is the same Enter
    std::deque<std::string> keys_;
};

}  // namespace tlv
