// The group's logo, "ZU" in slanted chrome letters over a neon horizon, and
// the small palette it is drawn in.
//
// Logo palette layout (indices, dark to light within each ramp):
//
//     0        black: the screen around the logo and the logo's key (its
//              top-left pixel), so the keyed blit leaves the cleared screen
//     1 -   8  night     outline and the shadow's edge
//     9 -  16  violet    drop shadow
//    17 -  24  cyan      the upper half of the chrome, the sparkle
//    25 -  32  magenta   the lower half of the chrome, the horizon line
//    33 - 255  unused (black)
//
// The scene fades this palette in from black and back out, nothing more, so
// it needs no reserved ranges.
#pragma once

#include "gfx2d/palette_file.h"  // gfx2d::PaletteData
#include "tools/artkit/grid.h"   // Canvas

namespace credits_gen {

struct Logo {
    artkit::Canvas pixels;
    gfx2d::PaletteData palette{};
};

Logo draw_logo();

}  // namespace credits_gen
