// Land's inner workings, open to tests: the contour colours it writes into
// its palette and mask table, the terrain grid and its heights, the motion
// clock, and the checks on its image library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/result.h"           // core::Result
#include "gfx2d/image_library.h"   // gfx2d::ImageLibrary
#include "gfx2d/video.h"           // kPaletteBytes
#include "gfx3d/maths.h"           // Vector3
#include "gfx3d/mesh.h"            // Mesh

namespace effects::land_scene {

// The terrain: a 16 x 16 grid of vertices, two triangles per cell.
inline constexpr int kGridSide = 16;
inline constexpr std::uint16_t kGridVertices = kGridSide * kGridSide;
inline constexpr std::uint16_t kGridTriangles = 2 * (kGridSide - 1) * (kGridSide - 1);
inline constexpr std::uint16_t kTerrainDrawMode = 7;  // z-buffered Gouraud, masked
inline constexpr std::uint8_t kBaseColour = 128;      // height 0; heights climb to 255

// The palette entries the scene writes itself (the picture's generator
// leaves them alone): a three-entry band at the start of each of eight
// groups of 16 from kContourFirst, then a five-entry cyan band from
// kContourCyanFirst, over group 3.
inline constexpr int kContourFirst = 134;
inline constexpr int kContourStride = 16;
inline constexpr int kContourBands = 8;
inline constexpr int kContourBandWidth = 3;
inline constexpr int kContourCyanFirst = 182;
inline constexpr int kContourCyanWidth = 5;

// The background scrolls this many rows below the screen's 200.
inline constexpr int kBackgroundScrollRows = 20;
inline constexpr int kBackgroundMinRows = gfx2d::kScreenHeight + kBackgroundScrollRows;
inline constexpr std::size_t kStripImage = 1;
inline constexpr std::size_t kFirstProjImage = 2;
inline constexpr int kProjFrames = 9;

// Writes the contour colours over `palette` in the scene's order: the
// three-entry band of each group of 16 from 134 (dark, light, dark), then
// 182 to 186 in cyan. Band 3 (182 to 184) is written twice; the cyan rows
// come later and win.
void apply_contour_palette(std::span<std::uint8_t, gfx2d::kPaletteBytes> palette);

// 0 for every entry the contour palette writes, 1 for every other: only
// those colours reach the screen through the masked Gouraud fill.
std::array<std::uint8_t, 256> make_mask_table();

// Sizes the mesh (draw mode 7, 256 vertices, 450 triangles, no edges) and
// lays out the flat grid, 0.4 units square around the origin, colour 128.
void build_grid(gfx3d::Mesh& mesh);

// The colour of height h: 128 plus the low byte of int(1020 h), capped at 127.
std::uint8_t height_colour(float h);

// Heights and colours of every grid vertex from the noise offsets a and b,
// scaled by the gain g (0 to 1).
void compute_heights(gfx3d::Mesh& mesh, float a, float b, float gain);

// Everything that moves, advanced by advance().
struct Motion {
    float clock = 0.0f;  // intro clock, 0 to 2 s
    float gain = 0.0f;   // height gain, 0 to 1
    float a = 0.0f, b = 0.0f;
    // The offsets the heights were last computed from; the flat grid the
    // load builds is the terrain of offsets 0 at gain 0.
    float last_a = 0.0f, last_b = 0.0f;
    float phase = 0.0f;  // rocking phase in degrees, never wrapped
    gfx3d::Vector3 angles;
    gfx3d::Vector3 translation;
    float progress = 0.0f;
    std::uint32_t translating = 0;
    std::int32_t proj_frame = 0;
    float proj_timer = 0.0f;
};

struct Timing {
    float proj_frame_time = 0.1f;
    float translation_time = 1.0f;  // zero or below: the move is instant
};

inline constexpr gfx3d::Vector3 kTranslationStart{0.0f, -1.0f, 3.5f};
inline constexpr gfx3d::Vector3 kTranslationEnd{0.0f, -0.1f, 0.575f};

// One frame of `dt` seconds: the proj animation, the gain and noise
// offsets, the rocking angles, the move into view and the intro clock.
// Returns true when the noise offsets moved, so the heights are due.
bool advance(Motion& motion, float dt, const Timing& timing);

// Where the scene's images sit in its library.
struct Images {
    std::size_t background = 0;
    std::uint8_t strip_key = 0;  // the strip's first pixel
};

// Finds "contour-bg" (plain, 320 wide, at least 220 rows) and checks that
// the strip and the nine proj frames are in the table. Errors name the
// library and the image.
core::Result<Images> find_images(const gfx2d::ImageLibrary& library);

}  // namespace effects::land_scene
