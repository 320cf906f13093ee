// The close-up of the coder's hands on the keyboard, full screen, in its own
// palette: the foot of the CRT at the top, its light falling on the keys and
// the hands. Frames 0 to 10 bring the hands in and start the typing (the
// line on the screen grows); frames 11 to 20 are one closed cycle of typing
// with the cursor blinking.
//
// Palette layout (dark to light within each ramp):
//
//     0        black
//     1 -   8  night     the desk and the dark around it
//     9 -  16  steel     keyboard, CRT case
//    17 -  24  cyan      the CRT's glass and the light it throws
//    25 -  30  green     text on the screen, the power LED
//    31 -  36  skin      the hands
//    37 -  41  hoodie    the sleeves
//    42 -  44  ink       outlines of skin, sleeve, keys
//    45 - 255  free (black)
#pragma once

#include <vector>

#include "gfx2d/palette_file.h"  // gfx2d::PaletteData
#include "tools/artkit/grid.h"   // Canvas

namespace room {

inline constexpr int kTypingFrames = 21;
inline constexpr int kTypingIntroFrames = 11;  // frames 0..10; the loop is 11..20

const gfx2d::PaletteData& typing_palette();

// kTypingFrames frames of 320 x 200.
std::vector<artkit::Canvas> draw_typing_frames();

}  // namespace room
