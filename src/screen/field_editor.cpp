// The field editor's key handling.
#include "screen/field_editor.hpp"

#include <array>
#include <utility>

#include "console/keys.hpp"
#include "console/screen_buffer.hpp"
#include "model/answer_rules.hpp"

namespace tlv {

namespace {

// Extended keys that act as control keys: the scan code and the code it stands for.
constexpr std::array<std::pair<int, int>, 4> extended_key_codes{{
    {scan::down.plain, key_code::enter},
    {scan::up.plain, key_code::esc},
    {scan::del.plain, key_code::ctrl_backspace},  // both clear the field
    {scan::left.plain, key_code::backspace},
}};

// Turns a key into the code edit_field branches on. An extended key missing from the table gives
// 0, which matches no branch, so the key is ignored.
int code_of(Key key) {
    if (!key.is_extended()) return key.code();
    for (const auto& [extended_scan, code] : extended_key_codes) {
        if (extended_scan == key.scan_code()) return code;
    }
    return 0;
}

void draw_prompt_line(Console& console, std::string_view prompt, int width) {
    console.move_cursor(prompt_row, 1);
    // Blanking the whole row first removes what a longer earlier prompt or answer left there.
    console.show_text(std::string(ScreenBuffer::columns, ' '));
    console.move_cursor(prompt_row, 2);
    console.show_text(prompt);
    console.show_text(" [");
    console.show_text(std::string(static_cast<std::size_t>(width), ' '));
    console.show_text("]");
    // The prompt starts at column 2 and " [" takes two more cells, so a 7-character prompt puts
    // the field's first cell at column 11.
    console.move_cursor(prompt_row, static_cast<int>(prompt.size()) + 4);
    console.show_cursor();
}

}  // namespace

FieldAnswer edit_field(Console& console, std::string_view prompt, int width, Kind kind) {
    const auto full = static_cast<std::size_t>(width);
    for (;;) {  // Delete starts over here
        std::string answer;
        draw_prompt_line(console, prompt, width);
        bool restart = false;
        while (!restart) {
            const Key key = console.wait_key();
            const std::string typed = key.is_character() ? typed_case(kind, key.text()) : "";
            const int code = typed.empty() ? code_of(key) : static_cast<unsigned char>(typed[0]);

            if (code == key_code::ctrl_backspace) {
                restart = true;
            } else if (code >= 32 && key.is_character()) {
                if (!accepted_by_kind(kind, code)) continue;
                if (answer.size() == full) {
                    // One beep for a burst: a character that came while the beep for the one
                    // before still sounded is dropped quietly, so a paste cannot stall the
                    // editor for a beep per character.
                    if (!console.key_came_during_beep()) console.beep();
                    continue;
                }
                answer += typed;
                console.show_text(typed);
                if (full == 1) return {answer};
            } else if (code == key_code::enter) {
                return {answer};
            } else if (code == key_code::esc) {
                return go_back;
            } else if (code == key_code::backspace && !answer.empty()) {
                answer.pop_back();
                const int column = console.cursor_column() - 1;
                console.move_cursor(prompt_row, column);
                console.show_text(" ");
                console.move_cursor(prompt_row, column);
            }
        }
    }
}

}  // namespace tlv
