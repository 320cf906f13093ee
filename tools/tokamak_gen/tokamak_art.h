// The Tokamak data's pieces: the palette, the first-wall texture and the
// vessel's mesh.
#pragma once

#include <cstdint>

#include "gfx3d/mesh.h"
#include "tools/artkit/artkit.h"

namespace tokamak_gen {

inline constexpr int kTextureSize = 256;

// The scene's palette with the ranges the texture is drawn in.
struct Palette {
    gfx2d::PaletteData data;
    artkit::Range steel;   // the wall: joints, tiles, coil ribs, dark to light
    artkit::Range cyan;    // the diagnostic ports' light
    artkit::Range glow;    // the plasma's faint magenta sheen on the column
    artkit::Range strands; // 254, 255: written by the scene
};

const Palette& palette();

// The first wall, 256 x 256, tiling in both directions.
artkit::Canvas draw_wall();

// The vessel: 33 x 17 vertices (seams doubled), 1,024 faces wound inside
// out, draw mode 0.
gfx3d::Mesh build_torus();

}  // namespace tokamak_gen
