// The terminals known to erase in the background colour set, by the names they give TERM.
#include "console/terminal/background_erase.hpp"

#include <array>
#include <utility>

namespace tlv {

namespace {

// The first entry whose name begins TERM decides. xterm's names also serve VTE, konsole and
// Windows Terminal, which all erase in the background set; kitty, which takes an xterm name,
// does not. screen and tmux erase in the terminal's default background; so does anything
// not listed, where the blanks are written instead.
constexpr std::array<std::pair<std::string_view, bool>, 9> terminals{{
    {"xterm-kitty", false},
    {"xterm", true},
    {"vte", true},
    {"gnome", true},
    {"konsole", true},
    {"linux", true},
    {"rxvt", true},
    {"putty", true},
    {"ms-terminal", true},
}};

}  // namespace

bool erases_in_background(std::string_view term) {
    for (const auto& [name, erases] : terminals) {
        if (term.substr(0, name.size()) == name) return erases;
    }
    return false;
}

}  // namespace tlv
