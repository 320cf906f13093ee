// The room's palette: one layout for every library that shows the flat, so
// the city, the room and the coder keep their colours from scene to scene.
//
// Layout (indices, dark to light within each ramp):
//
//     0        black: the colour scenes clear to
//     1 -  70  THE CITY BLOCK: everything seen through the window
//     1 -   8    night     sky
//     9 -  16    violet    far buildings, haze
//    17 -  24    amber     lit windows, street glow
//    25 -  32    cyan      neon
//    33 -  40    magenta   neon
//    41 -  50    fire      the explosion, building to white
//    51 -  58    dusk      the glow low on the sky, night to violet-amber
//    59 -  70    free (black)
//    71 - 254  THE ROOM BLOCK: the flat, its machines and the coder
//    71 -  78    steel     CRT case, Sirel's cabinet, reels
//    79 -  86    wall      walls and furniture in the dark, night into violet
//    87 -  94    cyan      CRT glass and the light it throws
//    95 - 100    green     terminal text
//   101 - 108    red       alarms, the error panel, the cabinet lamp
//   109 - 116    amber     the desk lamp, LEDs
//   117 - 120    skin      the coder's skin (4 tones)
//   121 - 124    hair      hair, eyebrows
//   125 - 128    hoodie    the coder's clothes (4 tones)
//   129 - 132    ink       outlines: darker than each form, tinted by it
//   133 - 254    free (black)
//   255          key: the window's hole and every image's transparent part
//
// Why: the Room scene shows the city lit while the room is still a black
// silhouette, by blacking every entry from 71 up, so nothing of the room may
// sit below 71 and nothing of the city above 70. Explode fades the whole
// palette to white, so it needs no reserved range, only a fire ramp whose
// top steps already lean to white.
#pragma once

#include <cstdint>

#include "gfx2d/palette_file.h"    // gfx2d::PaletteData
#include "tools/artkit/palette.h"  // artkit::Range

namespace room {

inline constexpr int kCityLast = 70;     // entries above this belong to the room
inline constexpr std::uint8_t kKey = 255;  // transparent in every room image
inline constexpr std::uint8_t kBlack = 0;

struct Palette {
    // The city block.
    artkit::Range night, violet, amber, cyan, magenta, fire, dusk;
    // The room block.
    artkit::Range steel, wall, glass, green, red, lamp, skin, hair, hoodie, ink;
    gfx2d::PaletteData data{};
};

// The one room palette, in the layout above.
const Palette& palette();

// Ink steps: the outline colours of the coder's forms.
inline constexpr int kInkHair = 0;
inline constexpr int kInkHoodie = 1;
inline constexpr int kInkSkin = 2;
inline constexpr int kInkSteel = 3;

}  // namespace room
