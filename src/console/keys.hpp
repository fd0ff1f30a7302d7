// The key vocabulary: the key texts and PC scan codes the program knows. The backends
// produce these, the field editor and the walk compare with them, tests script them.
#pragma once

#include <array>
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

// Key texts: one character for an ordinary key, code 0 and the scan code for an extended one.
namespace key {
inline std::string extended(int scan_code) { return std::string(1, '\0') + static_cast<char>(scan_code); }
inline const std::string up = extended(scan::up.plain);
inline const std::string down = extended(scan::down.plain);
inline const std::string left = extended(scan::left.plain);
inline const std::string right = extended(scan::right.plain);
inline const std::string home = extended(scan::home.plain);
inline const std::string end = extended(scan::end.plain);
inline const std::string del = extended(scan::del.plain);
inline const std::string f1 = extended(scan::function_key(1).plain);
inline const std::string enter(1, static_cast<char>(key_code::enter));
inline const std::string esc(1, static_cast<char>(key_code::esc));
inline const std::string backspace(1, static_cast<char>(key_code::backspace));
inline const std::string ctrl_backspace(1, static_cast<char>(key_code::ctrl_backspace));
}  // namespace key

}  // namespace tlv
