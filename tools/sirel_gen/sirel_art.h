// The Sirel library's pieces: its palette, the CRT's geometry, and the
// pictures it holds.
//
// Palette layout (indices, components 0-63):
//   0          black; the key of the shine, and the colour the scene clears to
//   1          glass; the bezel's see-through colour (the scene reads it at
//              row 100, column 160 and turns it black at load). No other
//              picture uses it, so the texture never shows a hole.
//   2 - 9      night    the room around the set, the dark glass, scanlines
//   10 - 17    violet   Sirel's skin: the face's fill and the static's body
//   18 - 25    cyan     Sirel's light: outline, pupils, traces; the glow the
//                       screen throws on the bezel's inner slope
//   26 - 33    magenta  Sirel's eyes, mouth and third eye; the glitch
//   34 - 41    steel    the bezel, knobs and grille
//   42 - 49    red      the glitch's alarm bars
//   50 - 55    green    the status window's bars and the power lamp
//   56 - 255   unused, black
//
// Nothing is reserved for run-time writes: the scene only fades the whole
// palette to black at the end.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/artkit/artkit.h"

namespace sirel_gen {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kTextureSize = 256;
inline constexpr int kIntroFrames = 12;

// The glass: a rounded rectangle, x0 <= x < x1, y0 <= y < y1. The scene maps
// its texture only into columns 48 to 247, so the glass stays inside them.
inline constexpr int kGlassX0 = 54, kGlassY0 = 10, kGlassX1 = 234, kGlassY1 = 190;
inline constexpr float kGlassRadius = 18.0f;
inline constexpr int kMapperX0 = 48, kMapperX1 = 248;
// Where the scene reads the glass colour.
inline constexpr int kKeyX = 160, kKeyY = 100;

// Where the scene draws the shine and the glitch patch, and their sizes.
inline constexpr int kShineX = 50, kShineY = 30, kShineWidth = 112, kShineHeight = 72;
inline constexpr int kGlitchX = 246, kGlitchY = 61, kGlitchWidth = 36, kGlitchHeight = 20;

struct Palette {
    gfx2d::PaletteData data;
    std::uint8_t black = 0;
    std::uint8_t glass = 1;
    artkit::Range night, violet, cyan, magenta, steel, red, green;
};

const Palette& palette();

// Signed distance to the glass's edge: negative inside.
float glass_distance(float x, float y);

// Signed distance to the monitor case's outer edge: negative on the case.
float case_distance(float x, float y);

// The colour of Sirel's face at a point of face space: the 256 x 256 tile
// with the face in its middle. Neon strokes glow in banded ramp steps over
// the head's violet fill or the dotted dark around it. The tile's
// neighbours are folded in, so traces that leave one edge come back at the
// other and the tile repeats without a seam.
std::uint8_t face_colour(float u, float v);

artkit::Canvas draw_texture();
artkit::Canvas draw_bezel();
artkit::Canvas draw_shine();
artkit::Canvas draw_glitch();
// The CRT powering on: a dot, a line, static, Sirel resolving out of it.
std::vector<artkit::Canvas> draw_intro(const artkit::Canvas& bezel);

}  // namespace sirel_gen
