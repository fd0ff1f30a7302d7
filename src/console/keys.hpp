// The key vocabulary: the typed key, the PC scan codes the program knows, and the one
// modifier rule. The backends produce keys, the field editor and the walk compare with them,
// tests script them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tlv {

// Codes of the ordinary keys that act as controls (a key text of one character).
namespace key_code {
inline constexpr int backspace = 8;
inline constexpr int enter = 13;
inline constexpr int esc = 27;
inline constexpr int ctrl_backspace = 127;
}  // namespace key_code

// The PC scan codes of one key: alone, with Shift, with Ctrl, with Alt (0: the PC has none).
struct ScanCodes {
    int plain, shift, ctrl, alt;
};

namespace scan {
inline constexpr ScanCodes up{72, 72, 141, 152}, down{80, 80, 145, 160}, left{75, 75, 115, 155},
    right{77, 77, 116, 157}, home{71, 71, 119, 151}, end{79, 79, 117, 159},
    page_up{73, 73, 132, 153}, page_down{81, 81, 118, 161}, insert{82, 82, 146, 162},
    del{83, 83, 147, 163}, centre{76, 76, 143, 0}, shift_tab{15, 15, 0, 0};

// F11 and F12 came later to the PC keyboard than F1 to F10, so their codes stand apart.
constexpr ScanCodes function_key(int n) {
    if (n <= 10) return {58 + n, 83 + n, 93 + n, 103 + n};
    if (n == 11) return {133, 135, 137, 139};
    return {134, 136, 138, 140};
}

inline constexpr int alt_esc = 1;
inline constexpr int alt_backspace = 14;
inline constexpr int alt_enter = 28;
inline constexpr int alt_tab = 165;
}  // namespace scan

// Alt with a character key: the PC scan code, by character.
struct AltKey {
    char character;
    int scan_code;
};
inline constexpr std::array<AltKey, 53> alt_keys{{
    {'q', 16}, {'w', 17}, {'e', 18}, {'r', 19}, {'t', 20}, {'y', 21}, {'u', 22}, {'i', 23},
    {'o', 24}, {'p', 25}, {'a', 30}, {'s', 31}, {'d', 32}, {'f', 33}, {'g', 34}, {'h', 35},
    {'j', 36}, {'k', 37}, {'l', 38}, {'z', 44}, {'x', 45}, {'c', 46}, {'v', 47}, {'b', 48},
    {'n', 49}, {'m', 50}, {'1', 120}, {'2', 121}, {'3', 122}, {'4', 123}, {'5', 124},
    {'6', 125}, {'7', 126}, {'8', 127}, {'9', 128}, {'0', 129}, {'-', 130}, {'=', 131},
    {'[', 26}, {']', 27}, {';', 39}, {'\'', 40}, {'`', 41}, {'\\', 43}, {',', 51}, {'.', 52},
    {'/', 53}, {'\x7f', scan::alt_backspace}, {'\b', scan::alt_backspace}, {'\t', scan::alt_tab},
    {'\r', scan::alt_enter}, {'\n', scan::alt_enter}, {'\x1b', scan::alt_esc},
}};

// The Alt scan code of a character, or 0 when the PC has none.
constexpr int alt_scan_code(char c) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const auto& k : alt_keys) {
        if (k.character == c) return k.scan_code;
    }
    return 0;
}

// The modifiers held with a key.
struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// The one modifier rule, the PC keyboard's, for every backend: Alt before Ctrl before Shift.
// The code of the strongest modifier held is the key's; where the PC has none for it (0), the
// chord gives no key, and a weaker modifier never stands in. So Ctrl+Alt+Up is Alt+Up, and
// Ctrl+Alt with the keypad's centre key, which has no Alt code, is no key.
constexpr int scan_code_with(const ScanCodes& codes, Modifiers held) {
    if (held.alt) return codes.alt;
    if (held.ctrl) return codes.ctrl;
    if (held.shift) return codes.shift;
    return codes.plain;
}

// One key as read_key gives it: none waiting; an ordinary key, one code page 437 character
// (Enter, Esc, Backspace and Ctrl+Backspace among them, by their codes); or an extended key,
// by its PC scan code.
class Key {
public:
    constexpr Key() = default;
    // An ordinary key by its character: Key('a'), Key('\r').
    constexpr Key(char character) : kind_(Kind::character), value_(static_cast<std::uint8_t>(character)) {}
    Key(int) = delete;  // a code is spelled Key::character(code), a scan code Key::extended(code)

    static constexpr Key character(std::uint8_t code) { return Key(static_cast<char>(code)); }
    // Scan code 0, a chord the PC has no code for, is no key.
    static constexpr Key extended(int scan_code) {
        Key key;
        if (scan_code > 0 && scan_code <= 0xFF) {
            key.kind_ = Kind::extended;
            key.value_ = static_cast<std::uint8_t>(scan_code);
        }
        return key;
    }

    constexpr bool none() const { return kind_ == Kind::none; }
    constexpr bool is_character() const { return kind_ == Kind::character; }
    constexpr bool is_extended() const { return kind_ == Kind::extended; }
    // The character's code for an ordinary key; for an extended key 0, as its key text begins.
    constexpr std::uint8_t code() const { return kind_ == Kind::character ? value_ : 0; }
    // The scan code of an extended key; 0 for any other.
    constexpr int scan_code() const { return kind_ == Kind::extended ? value_ : 0; }
    // The key text: "" for none, one character, or code 0 followed by the scan code.
    std::string text() const {
        if (kind_ == Kind::none) return "";
        if (kind_ == Kind::character) return std::string(1, static_cast<char>(value_));
        return std::string(1, '\0') + static_cast<char>(value_);
    }

    friend constexpr bool operator==(const Key&, const Key&) = default;

private:
    enum class Kind : std::uint8_t { none, character, extended };
    Kind kind_ = Kind::none;
    std::uint8_t value_ = 0;
};

// An extended key with the modifiers held, by the one modifier rule; none where the PC has no
// code for the chord.
constexpr Key extended_key(const ScanCodes& codes, Modifiers held) { return Key::extended(scan_code_with(codes, held)); }

// The keys the program and its tests name.
namespace key {
constexpr Key extended(int scan_code) { return Key::extended(scan_code); }
inline constexpr Key none{};
inline constexpr Key up = extended(scan::up.plain);
inline constexpr Key down = extended(scan::down.plain);
inline constexpr Key left = extended(scan::left.plain);
inline constexpr Key right = extended(scan::right.plain);
inline constexpr Key home = extended(scan::home.plain);
inline constexpr Key end = extended(scan::end.plain);
inline constexpr Key del = extended(scan::del.plain);
inline constexpr Key f1 = extended(scan::function_key(1).plain);
inline constexpr Key enter = Key::character(key_code::enter);
inline constexpr Key esc = Key::character(key_code::esc);
inline constexpr Key backspace = Key::character(key_code::backspace);
inline constexpr Key ctrl_backspace = Key::character(key_code::ctrl_backspace);
}  // namespace key

// The keys that move between fields or end an answer (Enter, Esc, the arrows, Backspace,
// Delete and Ctrl+Backspace, which does what Delete does): a bounded queue of waiting keys
// never drops them, so that a burst of typing or a paste cannot lose the way out of a field.
constexpr bool never_dropped(Key key) {
    if (key.is_character()) {
        const int code = key.code();
        return code == key_code::enter || code == key_code::esc || code == key_code::backspace ||
               code == key_code::ctrl_backspace;
    }
    const int scan_code = key.scan_code();
    return scan_code == scan::up.plain || scan_code == scan::down.plain || scan_code == scan::left.plain ||
           scan_code == scan::right.plain || scan_code == scan::del.plain;
}

}  // namespace tlv
