// Tokamak's inner workings, open to tests and to its generator: the shape
// of the reactor vessel and where the camera sits in it, the strand colours
// the load writes into the palette, and the bolts' and the flash's rules.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/result.h"           // core::Result
#include "gfx2d/image_library.h"   // gfx2d::ImageLibrary

#include "gfx2d/video.h"       // kScreenPixels, kScreenWidth
#include "gfx3d/maths.h"       // Matrix4, Vector3
#include "gfx3d/mesh.h"        // Mesh
#include "gfx3d/particles.h"   // ParticleSystem

namespace effects::tokamak_scene {

// The vessel: a torus about the y axis. The camera sits kCameraDistance from
// the axis in the equatorial plane, so the outer wall passes
// kCameraDistance - kRingRadius - kTubeRadius = 3 units in front of it and
// every bolt and the flash point lie inside the tube. The torus must cover
// every pixel of every frame: the scene never clears the picture.
inline constexpr float kRingRadius = 13.0f;
inline constexpr float kTubeRadius = 8.0f;
inline constexpr float kCameraDistance = 24.0f;
inline constexpr int kRingSegments = 32;
inline constexpr int kTubeSegments = 16;
// u runs this many texture periods around the ring, v one around the tube.
inline constexpr int kTextureTurns = 3;

// The two strands of a bolt, drawn in palette entries the texture never
// uses; the load writes their colours over the library's palette.
inline constexpr int kStrandAColour = 255;
inline constexpr int kStrandBColour = 254;
inline constexpr std::uint8_t kStrandA[3] = {63, 63, 63};
inline constexpr std::uint8_t kStrandB[3] = {0, 41, 60};

// ---------------------------------------------------------------------------
// Load

// The position of the vessel's texture, which the scene copies whole into a
// texture slot: it must be a plain 256 x 256 image. Errors read
// "<file>: no image \"<name>\"" or "<file>: \"<name>\" must be a plain
// 256 x 256 image".
core::Result<std::size_t> find_texture(const gfx2d::ImageLibrary& library, std::string_view name);

// The load sets this bit of the vessel's stored draw mode so it is drawn
// depth-sorted, with the bolts interleaved; only a stored 0 or 1 then gives
// the mode the scene needs: textured faces, depth-sorted.
inline constexpr std::uint16_t kDepthSortBit = 0x0001;
inline constexpr std::uint16_t kVesselMode = 1;

// Fails when the stored draw mode would not draw the vessel as the scene
// needs: "<file>: draw mode <found> (drawn as <found | 1>); Tokamak needs
// 0 or 1, drawn as 1 (textured faces, depth-sorted)".
core::Status check_torus_mode(std::string_view file_name, std::uint16_t stored);

// The palette the scene shows: the library's, with the strand colours in 254
// and 255 (the library stays as loaded).
using Palette = std::array<std::uint8_t, gfx2d::kPaletteBytes>;
Palette shown_palette(std::span<const std::uint8_t, gfx2d::kPaletteBytes> library);

// ---------------------------------------------------------------------------
// Bolts

inline constexpr std::size_t kBoltCount = 6;
inline constexpr int kStrandPoints = 8;  // particles 0-7 strand A, 8-15 strand B
inline constexpr std::size_t kBoltParticles = 2 * kStrandPoints;
inline constexpr std::size_t kMeasuredParticle = 4;  // the bolt's fifth point: distance and depth
inline constexpr float kParticleLife = 100.0f;       // never runs out in practice
// What an idle bolt reports, and the start of the search for the nearest.
inline constexpr float kIdleDistance = 10000.0f;
inline constexpr float kNoDistance = 100000.0f;
// Just in front of the camera, inside the near tube: a bolt this close washes
// the picture toward white.
inline constexpr gfx3d::Vector3 kFlashPoint{0.0f, 0.0f, 9.0f};
inline constexpr int kScreenCentreX = 160;
inline constexpr int kScreenCentreY = 100;

struct Timing {
    float lightning_time = 1.0f;  // seconds between re-shapes while active
    float active_min = 1.0f, active_max = 4.0f;
    float idle_min = 1.0f, idle_max = 4.0f;
};

struct Bolt {
    gfx3d::ParticleSystem particles;
    float reshape_timer = 0.0f;
    float state_timer = 0.0f;  // until the next switch between active and idle
    float base_x = 0.0f, base_z = 0.0f;  // the anchor in the torus's horizontal plane
    float step_x = 0.0f, step_z = 0.0f;  // per point, a radial bolt's
    bool idle = true;
    bool vertical = false;
    float distance = 0.0f;  // of particle 4 from kFlashPoint, in camera space
};

// (1 - r) a + r b with r = draw / 32767: one draw of the shared generator
// spread over a .. b.
float spread(float a, float b, int draw);

// A fresh idle bolt: 16 particles with life 100 at rest, its idle period
// drawn from the shared generator (one draw).
Bolt make_bolt(const Timing& timing);

// New points for an active bolt from the shared generator: a vertical bolt
// climbs from height -6 to +6 within 1 of its anchor (four draws a point), a
// radial one runs from its anchor 1.5 units a point toward the axis at
// heights within 1 (two draws a point). Strand B follows strand A within
// 0.2 in height.
void reshape(Bolt& bolt);

// The flash: which bolt drives it (-1 none) and whether the rows shake.
struct Flash {
    int bolt = -1;
    bool shake = false;
};

// One frame of a bolt: its active or idle period runs down and may switch
// (waking draws 3 or 4 values, going idle 1, and releases the flash if it was
// the flash bolt); an active bolt re-shapes when due, is projected through
// `scene` and measured. Returns its distance, or kIdleDistance while idle.
float update_bolt(Bolt& bolt, std::size_t index, float dt, const Timing& timing, const gfx3d::Matrix4& scene,
                  Flash& flash);

// The index of the smallest distance; later equal values do not replace it.
std::size_t nearest_bolt(std::span<const float, kBoltCount> distances);

// The flash after the bolts moved: with no flash bolt the nearest takes over;
// an idle flash bolt stops the shake; an active one gives the weight of white
// w = 1 - clamp((distance - 1.5) / 4, 0, 1), shakes while w > 0.5 and lets go
// below 0.1. Returns w when the palette is to be blended toward white.
struct Blend {
    bool due = false;
    float weight = 0.0f;
};
Blend step_flash(Flash& flash, std::span<const Bolt, kBoltCount> bolts, std::size_t nearest);

// Draws the bolt's two strands between their projected points: A in colour
// 255, B in 254, clipped to the screen.
void draw_bolt(const Bolt& bolt, std::span<std::uint8_t, gfx2d::kScreenPixels> screen);

// One 3D frame: each active bolt joins the depth sort at its particle 4's
// depth within the torus's 1/z range, then the torus is drawn, bolts and
// faces far to near. The torus was transformed this frame.
void draw_vessel(std::span<const Bolt, kBoltCount> bolts, const gfx3d::Mesh& torus,
                 std::span<std::uint8_t, gfx2d::kScreenPixels> target);

// The row shake: from the top, each row moves `rand & 7` pixels to the left,
// taking its last pixels from the start of the row below; the last row takes
// them from the spare row under the picture. `rows` is the picture and that
// spare row.
inline constexpr std::size_t kShakeBytes = gfx2d::kScreenPixels + gfx2d::kScreenWidth;
inline constexpr int kShakeMask = 7;
void shake_rows(std::span<std::uint8_t, kShakeBytes> rows);

}  // namespace effects::tokamak_scene
