// A small program of the terminal layer alone, for end-to-end checks in a real terminal: it
// draws boxes in every colour, the 256 glyphs and blinking text, and echoes each key text it
// reads, on row 25 and as a line of hexadecimal bytes in the log file given as its argument.
#include <csignal>
#include <cstdio>
#include <string>

#include "console/console.hpp"
#include "console/interruption.hpp"
#include "console/terminal/terminal_platform.hpp"

namespace {

std::string hex_of(const std::string& key_text) {
    std::string out;
    char byte[4];
    for (unsigned char c : key_text) {
        std::snprintf(byte, sizeof byte, out.empty() ? "%02X" : " %02X", c);
        out += byte;
    }
    return out;
}

void draw(tlv::Console& console) {
    console.set_colour(7, 0);
    console.clear_screen();
    for (int colour = 0; colour < 16; ++colour) {
        const int column = 1 + colour * 5;
        console.set_colour(colour, colour == 0 ? 7 : 0);
        console.move_cursor(1, column);
        console.show_text("\xDA\xC4\xC4\xBF");
        console.move_cursor(2, column);
        console.show_text("\xB3" + std::to_string(colour % 10) + std::to_string(colour / 10) + "\xB3");
        console.move_cursor(3, column);
        console.show_text("\xC0\xC4\xC4\xD9");
    }
    for (int code = 0; code < 256; ++code) {
        console.write_cell(5 + code / 64, 1 + code % 64, code, 0x07);
    }
    console.move_cursor(11, 1);
    console.set_colour(31, 4);
    console.show_text("BLINKING WHITE ON RED");
    console.set_colour(7, 0);
    console.move_cursor(13, 1);
    console.show_text("READY");
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tlv;
    if (const std::string why = Tty::refusal(); !why.empty()) {
        std::fprintf(stderr, "terminal_demo: %s\n", why.c_str());
        return 2;
    }
    std::FILE* log = argc > 1 ? std::fopen(argv[1], "w") : nullptr;
    int ending_signal = 0;
    {
        TerminalPlatform platform;
        Console console(platform);
        console.set_80_columns();  // as the program does first
        draw(console);
        try {
            for (;;) {
                const std::string key = console.wait_key().text();
                const std::string shown = "KEY " + hex_of(key);
                console.move_cursor(25, 1);
                console.set_colour(7, 0);
                console.show_text(shown + std::string(79 - shown.size(), ' '));
                if (log != nullptr) {
                    std::fprintf(log, "%s\n", hex_of(key).c_str());
                    std::fflush(log);
                }
                if (key == "q") break;
            }
        } catch (const Interrupted& interruption) {
            ending_signal = interruption.signal;
        }
    }
    if (log != nullptr) std::fclose(log);
    if (ending_signal != 0) {
        std::signal(ending_signal, SIG_DFL);
        std::raise(ending_signal);
    }
    return 0;
}
