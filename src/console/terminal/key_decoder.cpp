// The key tables and the decoding of escape sequences, UTF-8 and control bytes.
#include "console/terminal/key_decoder.hpp"

#include <array>
#include <cstddef>
#include <vector>

#include "base/cp437.hpp"
#include "base/utf8.hpp"
#include "console/keys.hpp"

namespace tlv {

namespace {

using scan::function_key;
constexpr char esc = static_cast<char>(key_code::esc);
constexpr char cancel = '\x18';      // CAN and SUB abort a control string
constexpr char substitute = '\x1a';
// After Esc: OSC (]), DCS (P), SOS (X), PM (^) and APC (_), strings that no key sends.
constexpr std::string_view string_introducers = "]PX^_";
constexpr std::size_t longest_sequence = 64;

// Final letters of CSI and SS3 sequences.
struct LetterKey {
    char final;
    ScanCodes codes;
};
constexpr std::array<LetterKey, 11> letter_keys{{
    {'A', scan::up}, {'B', scan::down}, {'C', scan::right}, {'D', scan::left}, {'H', scan::home}, {'F', scan::end}, {'E', scan::centre},
    {'P', function_key(1)}, {'Q', function_key(2)}, {'R', function_key(3)}, {'S', function_key(4)},
}};

// "CSI n ~" keys (xterm, VT220, rxvt, PuTTY, the Linux console).
struct TildeKey {
    int number;
    ScanCodes codes;
};
constexpr std::array<TildeKey, 20> tilde_keys{{
    {1, scan::home}, {2, scan::insert}, {3, scan::del}, {4, scan::end}, {5, scan::page_up}, {6, scan::page_down}, {7, scan::home}, {8, scan::end},
    {11, function_key(1)}, {12, function_key(2)}, {13, function_key(3)}, {14, function_key(4)},
    {15, function_key(5)}, {17, function_key(6)}, {18, function_key(7)}, {19, function_key(8)},
    {20, function_key(9)}, {21, function_key(10)}, {23, function_key(11)}, {24, function_key(12)},
}};

// Keypad keys in application mode (SS3) that stand for characters.
constexpr std::string_view keypad_finals = "jklmnopqrstuvwxyX";
constexpr std::string_view keypad_characters = "*+,-./0123456789=";

// The modifiers of an xterm parameter (1 + Shift 1, Alt 2, Ctrl 4); an Esc before the
// sequence is Alt too.
Modifiers modifiers_of(int parameter, bool alt_prefix) {
    const int bits = parameter > 1 ? parameter - 1 : 0;
    return {(bits & 1) != 0, (bits & 4) != 0, (bits & 2) != 0 || alt_prefix};
}

std::vector<int> parameters_of(std::string_view text) {
    std::vector<int> numbers{0};
    for (char c : text) {
        if (c == ';' || c == ':') {
            numbers.push_back(0);
        } else if (c >= '0' && c <= '9' && numbers.back() < 100000) {
            numbers.back() = numbers.back() * 10 + (c - '0');
        }
    }
    return numbers;
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::int64_t now_ms) {
    if (bytes.empty()) return;
    if (in_string_ && now_ms - pending_since_ >= string_quiet_ms) in_string_ = false;
    pending_ += bytes;
    decode(false);
    // The delay runs from the last byte received, so a sequence split across reads is one key.
    pending_since_ = now_ms;
}

void KeyDecoder::settle(std::int64_t now_ms) {
    // Each settling consumes at least one byte; several sequences may be waiting, and all of
    // them waited since the same last byte.
    while (!pending_.empty() && !character_unfinished() && now_ms - pending_since_ >= options_.esc_delay_ms) {
        decode(true);
    }
}

bool KeyDecoder::character_unfinished() const {
    return options_.utf8 && static_cast<unsigned char>(pending_[0]) >= 0x80 &&
           decode_utf8(pending_).result == Utf8Step::Result::incomplete;
}

Key KeyDecoder::next_key(std::int64_t now_ms) {
    settle(now_ms);
    if (!key_waiting()) return key::none;
    const Key key = keys_[next_++];
    if (next_ == keys_.size()) drop_waiting_keys();
    return key;
}

void KeyDecoder::emit(Key key) {
    if (key.none()) return;
    if (keys_.size() - next_ >= most_waiting_keys && !never_dropped(key)) return;
    // The keys already taken make room before the block would grow.
    if (next_ > 0 && keys_.size() == keys_.capacity()) {
        keys_.erase(keys_.begin(), keys_.begin() + static_cast<std::ptrdiff_t>(next_));
        next_ = 0;
    }
    keys_.push_back(key);
}

std::optional<std::int64_t> KeyDecoder::deadline() const {
    if (pending_.empty() || character_unfinished()) return std::nullopt;
    return pending_since_ + options_.esc_delay_ms;
}

void KeyDecoder::decode(bool timed_out) {
    while (!pending_.empty()) {
        if (in_string_) {
            if (!skip_string(timed_out)) return;
            timed_out = false;
            continue;
        }
        const auto byte = static_cast<unsigned char>(pending_[0]);
        if (discarding_) {
            if (byte >= 0x20 && byte <= 0x3F) {
                drop(1);
                continue;
            }
            discarding_ = false;
            if (byte >= 0x40 && byte <= 0x7E) {
                drop(1);
                continue;
            }
        }
        const bool was_after_cr = after_cr_;
        after_cr_ = false;
        if (byte == esc) {
            if (!decode_escape(timed_out)) return;
        } else if (byte >= 0x80) {
            if (!decode_character()) return;
        } else {
            drop(1);
            if (byte == '\r') {
                after_cr_ = true;
                emit(key::enter);
            } else if (byte == '\n') {
                if (!was_after_cr) emit(key::enter);
            } else if (byte == key_code::ctrl_backspace || byte == key_code::backspace) {
                // Terminals send either for Backspace, whatever the erase setting says.
                emit(key::backspace);
            } else if (byte != 0) {
                emit(Key::character(byte));
            }
        }
        timed_out = false;  // only the sequence that waited is settled by the time-out
    }
}

// Where a control sequence's parameters and intermediates end.
struct KeyDecoder::CsiEnd {
    enum { complete, unfinished, broken } state;
    std::size_t at;  // the final byte, or the byte that broke the sequence
};

bool KeyDecoder::decode_escape(bool timed_out) {
    if (pending_.size() < 2) {
        if (!timed_out) return false;
        emit(key::esc);
        drop(1);
        return true;
    }
    const char next = pending_[1];
    if (next == esc) return decode_escape_before_escape(timed_out);
    if (next == '[') return decode_csi(2, false, timed_out);
    if (next == 'O') return decode_ss3(2, false, timed_out);
    if (string_introducers.find(next) != std::string_view::npos) {
        drop(2);
        in_string_ = true;
        return true;
    }
    // Esc and then a key of its own: with the byte after it this program knows no key, so
    // each is the key it is (the editor acts on no Alt chord of a character).
    emit(key::esc);
    drop(1);
    return true;
}

// ESC ESC: with a whole CSI or SS3 key after it, that key with Alt (rxvt, PuTTY); else the
// first is an Esc key and the second is read anew.
bool KeyDecoder::decode_escape_before_escape(bool timed_out) {
    switch (sequence_after(2)) {
        case Sequence::complete:
            return pending_[2] == '[' ? decode_csi(3, true, timed_out) : decode_ss3(3, true, timed_out);
        case Sequence::unfinished:
            if (pending_[2] == '[' && pending_.size() > longest_sequence) return decode_csi(3, true, timed_out);
            if (!timed_out) return false;
            break;
        case Sequence::none: break;
    }
    emit(key::esc);
    drop(1);
    return true;
}

KeyDecoder::Sequence KeyDecoder::sequence_after(std::size_t at) const {
    if (pending_.size() <= at) return Sequence::unfinished;
    const std::size_t start = at + 1;
    if (pending_[at] == '[') {
        if (pending_.size() > start && pending_[start] == '[') {
            return pending_.size() > start + 1 ? Sequence::complete : Sequence::unfinished;
        }
        switch (find_csi_end(start).state) {
            case CsiEnd::complete: return Sequence::complete;
            case CsiEnd::unfinished: return Sequence::unfinished;
            case CsiEnd::broken: return Sequence::none;
        }
    }
    if (pending_[at] == 'O') {
        std::size_t i = start;
        while (i < pending_.size() && pending_[i] >= '0' && pending_[i] <= '9') ++i;
        return i < pending_.size() ? Sequence::complete : Sequence::unfinished;
    }
    return Sequence::none;
}

bool KeyDecoder::decode_csi(std::size_t start, bool alt, bool timed_out) {
    if (pending_.size() > start && pending_[start] == '[') return decode_linux_function_key(start + 1, alt, timed_out);
    const CsiEnd end = find_csi_end(start);
    if (end.state == CsiEnd::unfinished) return settle_unfinished_csi(start, alt, timed_out);
    if (end.state == CsiEnd::broken) {
        drop(end.at);  // what came before the stray byte goes; the byte is read afresh
        return true;
    }
    const std::string parameters = pending_.substr(start, end.at - start);
    const char final = pending_[end.at];
    drop(end.at + 1);
    emit_csi_key(parameters, final, alt);
    return true;
}

// The Linux console's F1 to F5: ESC [ [ A to E.
bool KeyDecoder::decode_linux_function_key(std::size_t start, bool alt, bool timed_out) {
    if (pending_.size() <= start) {
        if (!timed_out) return false;
        drop(pending_.size());
        return true;
    }
    const char letter = pending_[start];
    if (letter >= 'A' && letter <= 'E') emit(extended_key(function_key(letter - 'A' + 1), modifiers_of(1, alt)));
    drop(start + 1);
    return true;
}

KeyDecoder::CsiEnd KeyDecoder::find_csi_end(std::size_t start) const {
    for (std::size_t i = start; i < pending_.size(); ++i) {
        const auto byte = static_cast<unsigned char>(pending_[i]);
        if (byte >= 0x40 && byte <= 0x7E) return {CsiEnd::complete, i};
        if (byte < 0x20 || byte > 0x3F) return {CsiEnd::broken, i};
    }
    return {CsiEnd::unfinished, pending_.size()};
}

bool KeyDecoder::settle_unfinished_csi(std::size_t start, bool alt, bool timed_out) {
    if (pending_.size() > longest_sequence) {
        drop(pending_.size());
        discarding_ = true;
        return true;
    }
    if (!timed_out) return false;
    // "ESC [" alone is Alt with "[", which no PC key gives; anything longer is cut off.
    if (pending_.size() == start && !alt) emit(Key::extended(alt_scan_code('[')));
    drop(pending_.size());
    return true;
}

void KeyDecoder::emit_csi_key(std::string_view parameters, char final, bool alt) {
    for (char c : parameters) {
        if (c < '0' || c > ';') return;  // private parameters or intermediates: a report, not a key
    }
    const std::vector<int> p = parameters_of(parameters);
    const int modifier = p.size() > 1 ? p[1] : 1;
    if (final == '~') {
        // Bracketed paste markers (200, 201) and unknown numbers find nothing.
        for (const auto& k : tilde_keys) {
            if (k.number == p[0]) emit(extended_key(k.codes, modifiers_of(modifier, alt)));
        }
        return;
    }
    if (final == 'Z') {
        emit(Key::extended(scan::shift_tab.plain));
        return;
    }
    emit_letter_key(final, modifier, alt);
}

void KeyDecoder::emit_letter_key(char final, int modifier, bool alt) {
    for (const auto& k : letter_keys) {
        if (k.final == final) emit(extended_key(k.codes, modifiers_of(modifier, alt)));
    }
}

bool KeyDecoder::skip_string(bool timed_out) {
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        const char byte = pending_[i];
        if (byte == '\a' || byte == cancel || byte == substitute) {
            drop(i + 1);
            in_string_ = false;
            return true;
        }
        if (byte != esc) continue;
        if (i + 1 >= pending_.size()) {
            drop(i);  // keep only the Esc, which may begin the terminator
            if (!timed_out) return false;
            drop(1);  // a cut-off terminator is not an Esc key
            in_string_ = false;
            return true;
        }
        // The terminator (ESC \), or a new sequence that cut this string off.
        drop(pending_[i + 1] == '\\' ? i + 2 : i);
        in_string_ = false;
        return true;
    }
    drop(pending_.size());
    return false;
}

bool KeyDecoder::decode_ss3(std::size_t start, bool alt, bool timed_out) {
    std::size_t i = start;
    while (i < pending_.size() && pending_[i] >= '0' && pending_[i] <= '9') ++i;
    if (i >= pending_.size()) {
        if (!timed_out) return false;
        if (pending_.size() == start && !alt) emit(Key::extended(alt_scan_code('o')));
        drop(pending_.size());
        return true;
    }
    const char final = pending_[i];
    const int modifier = i > start ? parameters_of(std::string_view(pending_.data() + start, i - start))[0] : 1;
    drop(i + 1);
    if (final == 'M') {
        emit(key::enter);
        return true;
    }
    if (const auto k = keypad_finals.find(final); k != std::string_view::npos) {
        emit(Key(keypad_characters[k]));
        return true;
    }
    emit_letter_key(final, modifier, alt);
    return true;
}

bool KeyDecoder::decode_character() {
    char32_t character = static_cast<unsigned char>(pending_[0]);
    std::size_t length = 1;
    if (options_.utf8) {
        const Utf8Step step = decode_utf8(pending_);
        // The rest of a character waits for as long as it takes (a slow link may part its
        // bytes by more than the Esc delay): the next byte completes or breaks it.
        if (step.result == Utf8Step::Result::incomplete) return false;
        // Broken or not UTF-8: the bytes so far are dropped.
        if (step.result == Utf8Step::Result::invalid) {
            drop(step.length);
            return true;
        }
        character = step.character;
        length = step.length;
    }
    drop(length);
    // Typed characters only: the glyphs of control codes do not become control keys.
    if (const auto code = unicode_to_cp437(character); code && *code >= 0x80) emit(Key::character(*code));
    return true;
}

}  // namespace tlv
