// Planet's inner workings, open to tests: the red entry it makes in its
// palette, the points' depth shades and red spread, the character's slide
// and the growth of the point set.
#pragma once

#include <cstdint>
#include <span>

#include "gfx2d/video.h"   // PaletteArray, kPaletteBytes
#include "gfx3d/mesh.h"    // Mesh

namespace effects::planet_scene {

// The globe stands this far in front of the camera, at the default scale.
inline constexpr float kDistance = 4.8f;
inline constexpr float kProjectionScale = 256.0f;
// The character rests with this many of its columns past the right edge.
inline constexpr int kOffscreenX = 320;
inline constexpr int kRestOverhang = 80;

// The points grow in with beams, then all show at once; the coast is drawn
// over them through the colour table.
inline constexpr std::uint16_t kGrowingMode = 10;
inline constexpr std::uint16_t kPointsMode = 9;
inline constexpr std::uint16_t kCoastMode = 3;
// Every model vertex's colour at load (the shades replace it on screen).
inline constexpr std::uint8_t kModelColour = 8;
inline constexpr int kNearestShade = 255;

// The palette entry the red points use: the first with the largest red
// component (entry 0 when every red is 0).
std::uint8_t find_red_index(gfx2d::PaletteArray palette);

// Writes pure red (63, 0, 0) into entry `index` of `palette`.
void make_red(std::span<std::uint8_t, gfx2d::kPaletteBytes> palette, std::uint8_t index);

// After a transform: each screen vertex's colour and visibility bit. The
// first `red_count` points (while the red spread is on) take `red` and draw
// opaque; every other point gets its depth shade, 0 for the farthest (and
// hidden) up to 255 for the nearest. When the points' depths do not spread
// (one point, all at one depth) every point gets 255.
void shade_points(gfx3d::Mesh& mesh, bool red_on, float red_count, std::uint8_t red);

enum class Slide : std::uint8_t { None, In, Out };

struct Character {
    std::uint8_t frame = 0;  // 0 or 1: the image after the first
    Slide slide = Slide::None;
    float progress = 0.0f;   // 0 to 1 through the slide
    std::int32_t x = kOffscreenX;
    std::int32_t target = kOffscreenX;  // where it rests: 320 - width + 80
};

// One frame of the slide: in eases out from 320 to the target, out eases in
// from the target back to 320, each over `show_time` seconds (a time of 0 or
// less, or not a number, is instant). Nothing moves before the first slide
// or once a slide is done.
void advance_slide(Character& character, float dt, float show_time);

// One frame of growth while fewer points show than the mesh has: the
// counter rises by `speed` a second and sets the growth count (saturated,
// so any speed is safe); once every point shows, the mesh switches to
// drawing them all at once.
void grow(gfx3d::Mesh& mesh, float& counter, float dt, float speed);

}  // namespace effects::planet_scene
