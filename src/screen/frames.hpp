// Frames of line characters, and the message line that reports a mistake until Esc.
#pragma once

#include "console/console.hpp"
#include "model/program_state.hpp"

namespace tlv {

enum class FrameStyle { single, double_line };

// A box from (top, left), `width` columns wide, its bottom edge `height` rows below the top;
// the inside blanked, so that a frame also wipes what stood there. Leaves the colours set to
// the frame's.
void draw_frame(Console& console, int left, int top, int width, int height, int foreground,
                int background, FrameStyle style);

// Reports message_text on row 24, blinking white on red, and holds the program until a lone
// Esc, so that no mistake goes unseen; the row is then blanked up to column 79 and the
// colours left light grey on black.
void show_message_line(Console& console, const ProgramState& state);

}  // namespace tlv
