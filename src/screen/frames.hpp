// Frames of line characters.
#pragma once

#include "console/console.hpp"

namespace tlv {

enum class FrameStyle { single, double_line };

// A box from (top, left), `width` columns wide, its bottom edge `height` rows below the top;
// the inside blanked, so that a frame also wipes what stood there. Leaves the colours set to
// the frame's.
void draw_frame(Console& console, int left, int top, int width, int height, int foreground,
                int background, FrameStyle style);

}  // namespace tlv
