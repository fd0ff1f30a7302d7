// Terminal bytes in, keys out: ordinary keys as their code page 437 character, extended keys
// by their PC scan code. Pure: the caller supplies the bytes and the time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.hpp"

namespace tlv {

class KeyDecoder {
public:
    // A lone Esc is the Esc key once this long passes with no further byte: long enough for
    // the rest of a key sequence to arrive over a slow or jittery link.
    static constexpr int default_esc_delay_ms = 50;
    // Keys decoded and not yet taken, at most; a longer burst (a huge paste) loses the rest,
    // all but the keys that are never dropped (keys.hpp).
    static constexpr std::size_t most_waiting_keys = 4096;
    // A control string left without its terminator is given up after this much quiet, so
    // that a cut-off one cannot swallow the keyboard.
    static constexpr int string_quiet_ms = 1000;

    struct Options {
        int esc_delay_ms = default_esc_delay_ms;
        bool utf8 = true;  // else bytes from 128 on are Latin-1
    };

    KeyDecoder() : KeyDecoder(Options{}) {}
    explicit KeyDecoder(Options options) : options_(options) {}

    void feed(std::string_view bytes, std::int64_t now_ms);
    // The oldest decoded key, or none when none is complete yet.
    Key next_key(std::int64_t now_ms);
    // Settles what has waited its delay out (a pending Esc becomes its key), so that its
    // deadline is gone before the next wait.
    void settle(std::int64_t now_ms);
    // When a pending escape sequence stops waiting for more bytes.
    std::optional<std::int64_t> deadline() const;
    // Decoded keys not yet taken.
    bool key_waiting() const { return next_ < keys_.size(); }
    // For keys typed while nothing they would act on can be seen.
    void drop_waiting_keys() {
        keys_.clear();
        next_ = 0;
    }

private:
    struct CsiEnd;
    // What stands at a position after an Esc: a whole CSI or SS3 key, the start of one, or
    // neither.
    enum class Sequence { complete, unfinished, none };

    // Decodes what is pending; with `timed_out`, an incomplete sequence is settled as well.
    void decode(bool timed_out);
    // Settles one escape sequence at the start of pending_; false when more bytes are needed.
    bool decode_escape(bool timed_out);
    bool decode_escape_before_escape(bool timed_out);
    Sequence sequence_after(std::size_t at) const;
    bool decode_csi(std::size_t start, bool alt, bool timed_out);
    bool decode_linux_function_key(std::size_t start, bool alt, bool timed_out);
    CsiEnd find_csi_end(std::size_t start) const;
    bool settle_unfinished_csi(std::size_t start, bool alt, bool timed_out);
    void emit_csi_key(std::string_view parameters, char final, bool alt);
    // A cursor or function key by its final letter (CSI or SS3), with its modifiers.
    void emit_letter_key(char final, int modifier, bool alt);
    bool decode_ss3(std::size_t start, bool alt, bool timed_out);
    // Drops the body of a control string (OSC, DCS, APC, PM, SOS) up to its terminator,
    // however many reads it takes; false when the bytes so far end inside it.
    bool skip_string(bool timed_out);
    bool decode_character();
    // Whether what is pending is the beginning of a UTF-8 character, waiting for its rest.
    bool character_unfinished() const;
    void emit(Key key);
    void drop(std::size_t n) { pending_.erase(0, n); }

    Options options_;
    std::string pending_;
    std::int64_t pending_since_ = 0;
    bool discarding_ = false;  // inside an over-long sequence, up to its final byte
    bool in_string_ = false;   // inside a control string, up to its terminator
    bool after_cr_ = false;    // a line feed right after a carriage return is the same Enter
    // The keys decoded, those from next_ on waiting: one block of memory reused however many
    // keys pass through it, as a paste of megabytes does.
    std::vector<Key> keys_;
    std::size_t next_ = 0;
};

}  // namespace tlv
