// Frames of line characters, and the message line that reports a mistake until Esc.
#pragma once

#include "console/console.hpp"
#include "model/program_state.hpp"

namespace tlv {

enum class FrameStyle : int { single = 0, double_line = 1 };

// A box from (top, left), `width` columns wide, its bottom edge `height` rows below the top;
// the inside blanked. Leaves the colours set to the frame's.
void draw_frame(Console& console, int left, int top, int width, int height, int foreground,
                int background, int style);

// "MISTAKE - " + message_text + " - press <ESC> " blinking white on red on row 24 until a lone
// Esc; then the row blanked up to column 79, colours light grey on black.
void show_message_line(Console& console, const ProgramState& state);

}  // namespace tlv
