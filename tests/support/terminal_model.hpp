// A small model of a VT-style terminal, for checking what terminal bytes put on a screen: it
// takes exactly the sequences the program is meant to send (cursor moves, colours, the clear,
// the character sets, the modes) and reports any other as a fault. Its clear erases in the
// colours set when it models a terminal that does (terminfo's bce, as xterm and VTE, whose
// erased cells take the foreground and background set), else in the terminal's own default
// colours, whose background is what the program must never leave showing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp437.hpp"
#include "console/screen_buffer.hpp"

namespace tlv::testing {

// Bytes handed to feed pass one at a time through a four-state parser. Text lands in a grid of
// cells with the colours then in force, while control sequences move the cursor, recolour, switch
// modes or clear. Parser state, cursor and colours last from one call to the next, so a sequence
// or a UTF-8 character may be split between two feeds. Input it cannot take is added to the text
// of faults and parsing goes on, so a test should look at that text as well as at the cells. Both
// comparisons read the grid and change nothing.
class TerminalModel {
public:
    // Lies below every PC colour number, so a test for less than 0 finds it and it never equals a
    // colour that a screen buffer asks for.
    static constexpr int default_colour = -1;

    struct Cell {
        char32_t character = U' ';
        int foreground = default_colour;  // PC colour number 0-15, or default
        int background = default_colour;  // PC colour number 0-7, or default
        bool blink = false;
    };

    // The grid is allocated once, every cell a blank in the default colours, and keeps its size
    // from then on.
    TerminalModel(bool background_erase, int rows = ScreenBuffer::rows, int columns = ScreenBuffer::columns)
        : background_erase_(background_erase), rows_(rows), columns_(columns),
          cells_(static_cast<std::size_t>(rows * columns)) {}

    void feed(std::string_view bytes) {
        for (const char byte : bytes) take(static_cast<unsigned char>(byte));
    }

    // Rows and columns count from 1 and the grid is stored row by row: with 80 columns, cell (2,
    // 1) is at index 80. Nothing checks the range, so the caller must stay inside the grid.
    const Cell& cell(int row, int column) const { return cells_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)]; }
    int cursor_row() const { return row_; }
    int cursor_column() const { return column_; }
    bool cursor_visible() const { return cursor_visible_; }
    int clears() const { return clears_; }
    // What the model could not take: sequences it does not know, writing past the margin.
    const std::string& faults() const { return faults_; }

    // The cells that do not show what the buffer holds, with the screen's cell (1, 1) at
    // (1 + row_offset, 1 + column_offset): the glyph, the background, and for a non-blank
    // cell also the foreground and blinking (a blank shows no foreground). "" when none.
    std::string differences(const ScreenBuffer& screen, int row_offset = 0, int column_offset = 0) const {
        // The model must be at least as large as the buffer plus the offsets, because each buffer
        // cell is looked up in it unchecked.
        std::string out;
        int count = 0;
        for (int row = 1; row <= ScreenBuffer::rows; ++row) {
            for (int column = 1; column <= ScreenBuffer::columns; ++column) {
                const tlv::Cell& wanted = screen.cell(row, column);
                const Cell& got = cell(row + row_offset, column + column_offset);
                // A buffer cell holding character 0 counts as a blank, the same as a space.
                const char32_t glyph = wanted.character == 0 ? U' ' : cp437_to_unicode(wanted.character);
                const bool blank = glyph == U' ';
                // The attribute keeps the foreground in its low four bits, the background in the
                // next three and blinking in the top one: 0x9E is foreground 14 on background 1,
                // blinking. A background left at the default is -1 and so differs even under a
                // blank.
                const bool same = got.character == glyph && got.background == ((wanted.attribute >> 4) & 7) &&
                                  (blank || (got.foreground == (wanted.attribute & 0x0F) &&
                                             got.blink == ((wanted.attribute & 0x80) != 0)));
                if (same) continue;
                // Counting goes on past the eight cells spelled out, so that the last line can
                // give the rest: 11 differing cells make eight lines and "3 more".
                if (++count <= 8) {
                    out += "(" + std::to_string(row) + "," + std::to_string(column) + ") wanted U+" +
                           hex(glyph) + " attribute " + hex(wanted.attribute) + ", shows U+" + hex(got.character) +
                           " fg " + std::to_string(got.foreground) + " bg " + std::to_string(got.background) +
                           (got.blink ? " blinking" : "") + "\n";
                }
            }
        }
        if (count > 8) out += std::to_string(count - 8) + " more\n";
        return out;
    }

    // The cells where the two terminals show something different, by the same rule.
    std::string differences(const TerminalModel& other) const {
        std::string out;
        int count = 0;
        // Only the area both terminals have is compared; a difference in size is not itself
        // reported.
        for (int row = 1; row <= rows_ && row <= other.rows_; ++row) {
            for (int column = 1; column <= columns_ && column <= other.columns_; ++column) {
                const Cell& a = cell(row, column);
                const Cell& b = other.cell(row, column);
                const bool blank = a.character == U' ';
                const bool same = a.character == b.character && a.background == b.background &&
                                  (blank || (a.foreground == b.foreground && a.blink == b.blink));
                if (!same && ++count <= 8) {
                    out += "(" + std::to_string(row) + "," + std::to_string(column) + ") U+" + hex(a.character) +
                           " fg " + std::to_string(a.foreground) + " bg " + std::to_string(a.background) + " against U+" +
                           hex(b.character) + " fg " + std::to_string(b.foreground) + " bg " + std::to_string(b.background) + "\n";
                }
            }
        }
        if (count > 8) out += std::to_string(count - 8) + " more\n";
        return out;
    }

private:
    static std::string hex(std::uint32_t n) {
        static constexpr char digits[] = "0123456789ABCDEF";
        std::string out;
        // The lowest digit comes out first, hence the insertion at the front. The test at the end
        // lets 0 give "0" instead of an empty text.
        do {
            out.insert(out.begin(), digits[n % 16]);
            n /= 16;
        } while (n != 0);
        return out;
    }

    void fault(const std::string& what) {
        // The length is tested before appending, so the text may run over 2000 by one message;
        // later faults are dropped and the earliest ones stay.
        if (faults_.size() < 2000) faults_ += what + "\n";
    }

    void take(unsigned char byte) {
        switch (state_) {
            case State::ground: return ground(byte);
            case State::escape:
                if (byte == '[') {
                    state_ = State::csi;
                    // Cleared on entry, not at the end, because control_sequence and its fault
                    // messages still read the text after the state has gone back to ground.
                    parameters_.clear();
                } else if (byte == '(') {
                    state_ = State::charset;
                } else {
                    fault(std::string("ESC ") + static_cast<char>(byte));
                    state_ = State::ground;
                }
                return;
            case State::charset:
                if (byte == 'B' || byte == '0') line_drawing_ = byte == '0';
                else fault(std::string("ESC ( ") + static_cast<char>(byte));
                // One byte always ends this state; an unknown set is a fault and leaves the
                // current set in force.
                state_ = State::ground;
                return;
            case State::csi:
                // Whatever is not a digit, ';' or '?' counts as the final byte. A sequence with a
                // space before its last letter therefore faults at the space, and the letter is
                // then put on the screen as text.
                if ((byte >= '0' && byte <= '9') || byte == ';' || byte == '?') {
                    parameters_ += static_cast<char>(byte);
                    return;
                }
                state_ = State::ground;
                return control_sequence(static_cast<char>(byte));
        }
    }

    void ground(unsigned char byte) {
        // Each continuation byte adds six bits: E2 94 80 starts as 2, becomes 0x94, then 0x2500,
        // and is put only once complete. A byte that does not continue the character is a fault,
        // and is then handled below in its own right, so an ESC there still starts a sequence.
        if (pending_ > 0) {
            if ((byte & 0xC0) != 0x80) {
                fault("broken UTF-8");
                pending_ = 0;
            } else {
                utf8_ = (utf8_ << 6) | (byte & 0x3F);
                if (--pending_ == 0) put(utf8_);
                return;
            }
        }
        if (byte == 0x1B) {
            state_ = State::escape;
        } else if (byte == '\r') {
            column_ = 1;
        } else if (byte == '\n') {
            // A line feed keeps the column. The model never scrolls: on the last row the cursor
            // stays where it is.
            if (row_ == rows_) fault("line feed on the last row scrolls");
            else ++row_;
        } else if (byte == '\b') {
            if (column_ > 1) --column_;
        } else if (byte == '\a') {
        } else if (byte < 0x20 || byte == 0x7F) {
            fault("control character " + std::to_string(byte));
        } else if (byte < 0x80) {
            // The line-drawing set affects single-byte characters only; glyphs sent as UTF-8 are
            // the same in either set.
            put(line_drawing_ ? line_drawing_glyph(static_cast<char>(byte)) : byte);
        } else if ((byte & 0xE0) == 0xC0) {
            utf8_ = byte & 0x1F;
            pending_ = 1;
        } else if ((byte & 0xF0) == 0xE0) {
            utf8_ = byte & 0x0F;
            pending_ = 2;
        } else if ((byte & 0xF8) == 0xF0) {
            utf8_ = byte & 0x07;
            pending_ = 3;
        } else {
            fault("broken UTF-8");
        }
    }

    static char32_t line_drawing_glyph(char letter) {
        switch (letter) {
            case 'j': return U'┘';
            case 'k': return U'┐';
            case 'l': return U'┌';
            case 'm': return U'└';
            case 'q': return U'─';
            case 'x': return U'│';
            default: return static_cast<unsigned char>(letter);
        }
    }

    void put(char32_t character) {
        // Filling the last column leaves the cursor on it. With autowrap on, the next character is
        // a fault and overwrites that column instead of wrapping; with autowrap off it overwrites
        // it without a fault.
        if (pending_wrap_) {
            fault("wrote past the right margin with autowrap on");
            pending_wrap_ = false;
        }
        Cell& c = cells_[static_cast<std::size_t>((row_ - 1) * columns_ + column_ - 1)];
        // Bold turns a colour from 0-7 into its bright one: 4 is stored as 12. The default must be
        // kept apart, since -1 + 8 would pass for colour 7.
        c = Cell{character, foreground_ < 0 ? default_colour : foreground_ + (bold_ ? 8 : 0), background_, blink_};
        if (column_ < columns_) ++column_;
        else if (autowrap_) pending_wrap_ = true;
    }

    // Reads the collected text as numbers, an empty place as 0: "?25" gives 25, ";5" gives 0 and
    // 5, and no text gives an empty list.
    std::vector<int> numbers() const {
        std::vector<int> out;
        std::string_view rest = parameters_;
        if (!rest.empty() && rest.front() == '?') rest.remove_prefix(1);
        if (rest.empty()) return out;
        int n = 0;
        bool any = false;
        for (const char ch : rest) {
            if (ch == ';') {
                out.push_back(any ? n : 0);
                n = 0;
                any = false;
            } else {
                n = n * 10 + (ch - '0');
                any = true;
            }
        }
        out.push_back(any ? n : 0);
        return out;
    }

    // The parameter at `i`, with its default (a missing or zero parameter of a move is 1).
    static int parameter(const std::vector<int>& p, std::size_t i) { return i < p.size() && p[i] > 0 ? p[i] : 1; }

    static int clamp(int n, int low, int high) { return n < low ? low : n > high ? high : n; }

    void control_sequence(char final_byte) {
        pending_wrap_ = false;
        const std::vector<int> p = numbers();
        // Asked of the raw text, because numbers() drops the '?'.
        const bool private_mode = !parameters_.empty() && parameters_.front() == '?';
        if (private_mode) {
            if (final_byte != 'h' && final_byte != 'l') return fault("CSI ? " + parameters_ + final_byte);
            const bool on = final_byte == 'h';
            // One sequence may switch several modes: "?7;25l" turns off both autowrap and the
            // cursor. Mode 1049 blanks the grid whether set or reset; no other screen is kept to
            // return to, the cursor stays, and clears_ does not count it.
            for (const int mode : p) {
                if (mode == 25) cursor_visible_ = on;
                else if (mode == 7) autowrap_ = on;
                else if (mode == 1049) erase(default_colour, default_colour);  // the alternate screen starts blank
                else fault("mode " + std::to_string(mode));
            }
            return;
        }
        switch (final_byte) {
            case 'H':
                // A move beyond the edge stops at it without a fault: "99;99" on 25 rows of 80
                // goes to (25, 80), and no parameters at all to (1, 1).
                row_ = clamp(parameter(p, 0), 1, rows_);
                column_ = clamp(parameter(p, 1), 1, columns_);
                return;
            case 'G': column_ = clamp(parameter(p, 0), 1, columns_); return;
            case 'A': row_ = clamp(row_ - parameter(p, 0), 1, rows_); return;
            case 'B': row_ = clamp(row_ + parameter(p, 0), 1, rows_); return;
            case 'C': column_ = clamp(column_ + parameter(p, 0), 1, columns_); return;
            case 'D': column_ = clamp(column_ - parameter(p, 0), 1, columns_); return;
            case 'J':
                // Only the clear of the whole screen is taken; a bare "J" or another number is a
                // fault and erases nothing. The cursor does not move.
                if (p.size() != 1 || p[0] != 2) return fault("CSI " + parameters_ + "J");
                ++clears_;
                if (!background_erase_) return erase(default_colour, default_colour);
                return erase(foreground_ < 0 ? default_colour : foreground_ + (bold_ ? 8 : 0), background_);
            // An empty list means a reset, the same as a single 0.
            case 'm': return select_graphic_rendition(p.empty() ? std::vector<int>{0} : p);
            case 't': return;  // a window operation: the size, which the model does not change
            default: fault("CSI " + parameters_ + final_byte);
        }
    }

    void erase(int foreground, int background) {
        for (Cell& c : cells_) c = Cell{U' ', foreground, background, false};
    }

    void select_graphic_rendition(const std::vector<int>& p) {
        // ANSI colour numbers have red 1 and blue 4; PC colour numbers red 4 and blue 1.
        static constexpr std::array<int, 8> pc_colour{0, 4, 2, 6, 1, 5, 3, 7};
        // Numbers take effect from left to right, each by itself: "0;1;31" resets, sets bold, then
        // sets red, PC colour 4, which is stored in cells as 12. Forms that span several numbers
        // are not known, so 38 is a fault and what follows it is read separately.
        for (const int n : p) {
            if (n == 0) {
                foreground_ = background_ = default_colour;
                bold_ = blink_ = false;
            } else if (n == 1) {
                bold_ = true;
            } else if (n == 22) {
                bold_ = false;
            } else if (n == 5) {
                blink_ = true;
            } else if (n == 25) {
                blink_ = false;
            } else if (n >= 30 && n <= 37) {
                foreground_ = pc_colour[n - 30];
            } else if (n >= 90 && n <= 97) {
                // The bright colours go through the same table and then up by 8: 94 is bright
                // blue, 1 + 8 = 9.
                foreground_ = pc_colour[n - 90] + 8;
            } else if (n >= 40 && n <= 47) {
                // Only 40-47 set a background, which keeps it within the three bits an attribute
                // has for it; 100-107 are faults.
                background_ = pc_colour[n - 40];
            } else {
                fault("SGR " + std::to_string(n));
            }
        }
    }

    enum class State { ground, escape, charset, csi };

    bool background_erase_;
    int rows_;
    int columns_;
    std::vector<Cell> cells_;
    State state_ = State::ground;
    std::string parameters_;
    char32_t utf8_ = 0;
    // Continuation bytes still due for the character gathered in utf8_; 0 between characters.
    int pending_ = 0;
    int row_ = 1;
    int column_ = 1;
    // Held without bold, which is added when a cell is written or erased, so "1;31" and "31;1"
    // give the same colour.
    int foreground_ = default_colour;
    int background_ = default_colour;
    bool bold_ = false;
    bool blink_ = false;
    bool line_drawing_ = false;
    bool autowrap_ = false;  // the program turns it off first thing; a frame alone assumes it
    // Set once the last column is filled with autowrap on; the next character then faults, unless
    // a control sequence comes first and drops it.
    bool pending_wrap_ = false;
    bool cursor_visible_ = true;
    int clears_ = 0;
    std::string faults_;
};

}  // namespace tlv::testing
