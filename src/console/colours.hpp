// The colour numbers of the PC text palette that the screens use.
#pragma once

namespace tlv::colour {

inline constexpr int black = 0;
inline constexpr int blue = 1;
inline constexpr int green = 2;
inline constexpr int cyan = 3;
inline constexpr int red = 4;
inline constexpr int magenta = 5;
inline constexpr int light_grey = 7;
inline constexpr int yellow = 14;
inline constexpr int white = 15;
// Added to a foreground for blinking.
inline constexpr int blinking = 16;

}  // namespace tlv::colour
