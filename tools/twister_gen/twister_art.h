// The Twister library's pieces: its palette and the three pictures it
// holds besides the name font's glyph sheet.
#pragma once

#include <cstdint>

#include "tools/artkit/artkit.h"

namespace twister_gen {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
// The face texture: both sides powers of two, as the scene masks with them.
inline constexpr int kTextureSize = 64;
inline constexpr int kSpacemanWidth = 48;
inline constexpr int kSpacemanHeight = 64;

// The scene's palette with every range the pictures are drawn in.
struct Palette {
    gfx2d::PaletteData data;
    std::uint8_t key = 0;     // index 0: the spaceman's transparent colour
    artkit::Range night;      // 8: deep space
    artkit::Range violet;     // 8: the nebula
    artkit::Range grey;       // 8: stars
    artkit::Range cyan;       // 8: the twister's light tiles, star glints, rim light
    artkit::Range magenta;    // 8: the twister's dark tiles
    artkit::Range steel;      // 8: the twister's seams, the spaceman's pack and boots
    artkit::Range amber;      // 8: the visor
    artkit::Range suit;       // 6: the spaceman's suit, blue shadow to white
    artkit::Range ink;        // 4: outlines: suit, steel, visor, tiles
};

const Palette& palette();

artkit::Canvas draw_texture();
artkit::Canvas draw_space();
artkit::Canvas draw_spaceman();

}  // namespace twister_gen
