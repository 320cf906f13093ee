// The flat at first light: the last picture of the night, one composite of
// the room model with three moving parts, each a loop that closes.
#pragma once

#include "effects/final.h"        // the scene's frame counts, slide and columns
#include "gfx2d/palette_file.h"  // gfx2d::PaletteData
#include "tools/artkit/grid.h"   // Canvas

namespace final_gen {

// The loops: the coder's breath, and the CRT's sleep light and the clock's
// pendulum, which share the side clock.
inline constexpr int kBreathFrames = effects::finale::kCentreFrames;
inline constexpr int kSideFrames = effects::finale::kSideFrames;

// The scene slides everything down from this far above, so the centre
// picture runs this many rows below the room to cover the whole screen.
inline constexpr int kSlide = int(effects::finale::kSlideHeight);
inline constexpr int kPictureWidth = 320;
inline constexpr int kPictureHeight = 200 + kSlide;

// Where the scene draws the side images, and what of the room they carry:
// the CRT on the left, the wall clock on the right.
inline constexpr int kLeftX = effects::finale::kLeftX;
inline constexpr int kLeftWidth = 44;
inline constexpr int kLeftHeight = 120;
inline constexpr int kRightX = effects::finale::kRightX;
inline constexpr int kRightWidth = 28;
inline constexpr int kRightHeight = 150;

// The room palette with its sky moved on to dawn.
gfx2d::PaletteData dawn_palette();

// The whole picture with the coder at breath frame `breath` and the CRT and
// the clock at side frame `side`.
artkit::Canvas draw_dawn(int breath, int side);

}  // namespace final_gen
