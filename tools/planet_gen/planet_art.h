// zu-art-planet's parts: the palette and its additive table, the map behind
// the globe, the globe's model and the second character.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx3d/mesh.h"           // gfx3d::Mesh
#include "tools/artkit/artkit.h"

namespace planet_gen {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;

// The light block: entry 16 x level + shade, 16 night shades (black, deep
// blue, violet) under 8 levels of cyan light. The map uses levels 0 to 2;
// the globe's dots and coastlines add up to 7 more through the table.
inline constexpr int kShades = 16;
inline constexpr int kLevels = 8;
inline constexpr int kLightBlock = kShades * kLevels;  // entries 0 .. 127
inline constexpr int kMapTopLevel = 2;
inline constexpr int kBlack = 0;
inline constexpr int kSeaFirst = 1;     // deep blue, shades 1 .. 8
inline constexpr int kSeaShades = 8;
inline constexpr int kVioletFirst = 9;  // violet, shades 9 .. 15
inline constexpr int kVioletShades = 7;

constexpr std::uint8_t light_entry(int level, int shade) { return std::uint8_t(kShades * level + shade); }

// The character's block, 128 .. 223; the key is its first entry.
inline constexpr int kFigureFirst = 128;
inline constexpr int kFigureLast = 223;
inline constexpr std::uint8_t kFigureKey = kFigureFirst;
// The red points' entry: the only one whose red is 63.
inline constexpr std::uint8_t kRed = 255;

struct FigureRamps {
    artkit::Range skin, hair, jacket, collar, ink, rim, eye;
};

struct Palette {
    FigureRamps figure;
    gfx2d::PaletteData data{};
};

const Palette& palette();

// Row c (a point's depth shade), column o (the pixel under it): the light
// block's pixels rise by ceil(7c / 255) levels, capped at the top level;
// every other pixel keeps its colour, so red points stay red under lines.
std::vector<std::uint8_t> make_blend_table();

// "earth-proj": the dim map of the land mask with the beam emitter.
artkit::Canvas draw_map();
// Where the emitter's lens sits: the beams' origin.
inline constexpr int kLensX = 160;
inline constexpr int kLensY = 160;

// The globe: land dots and coast points on the unit sphere, coast edges,
// every point ordered by its distance from the coder's city.
struct Globe {
    gfx3d::Mesh mesh;
    int land_dots = 0;
    int coast_points = 0;
};
Globe build_globe();

// "kelvo-esque-a" (three-quarter view toward the globe) and "-b" (the head
// turned to the viewer): 176 x 200, drawn at x = 224 at rest, so only the
// left 96 columns are seen.
inline constexpr int kFigureWidth = 176;
inline constexpr int kFigureHeight = 200;
inline constexpr int kFigureSeen = 96;
artkit::Canvas draw_figure(bool facing_viewer);

}  // namespace planet_gen
