// The Tokamak data's pieces: the palette, the first-wall texture and the
// vessel's mesh.
#pragma once

#include <cstdint>

#include "effects/tokamak.h"  // the vessel's shape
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

// The lids above and below the torus (torus.cpp says why): discs of
// kLidRings rings out to the torus's outer radius at heights +-kLidHeight,
// clear of its top and bottom at +-8. Each shows one row of the texture:
// the one the inboard ceiling or floor shows where lines of sight leave it.
inline constexpr float kLidHeight = 10.0f;
inline constexpr float kLidRadius = effects::tokamak_scene::kRingRadius + effects::tokamak_scene::kTubeRadius;
inline constexpr int kLidRings = 3;
inline constexpr float kUpperLidV = 0.34f;
inline constexpr float kLowerLidV = 0.66f;

inline constexpr int kTorusFaces = 2 * effects::tokamak_scene::kRingSegments * effects::tokamak_scene::kTubeSegments;
// One triangle a segment around the axis, two further out.
inline constexpr int kLidFaces = effects::tokamak_scene::kRingSegments * (2 * kLidRings - 1);

// The vessel, draw mode 0: the torus, 33 x 17 vertices (seams doubled) and
// 1,024 faces wound inside out, then the two lids, 33 x 4 vertices each;
// the lids' faces come first.
gfx3d::Mesh build_torus();

}  // namespace tokamak_gen
