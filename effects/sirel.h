// Sirel's inner workings, open to tests: finding the scene's images, the
// glass mask, the intro's clock, the warp grid and the masked grid mapper
// that lays the texture into the glass.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/result.h"           // core::Result
#include "gfx2d/image_library.h"   // gfx2d::ImageLibrary
#include "gfx2d/video.h"           // kScreenPixels

namespace effects::sirel_scene {

inline constexpr int kIntroFrames = 12;
inline constexpr int kTextureSize = 256;
inline constexpr int kTextureBytes = kTextureSize * kTextureSize;
inline constexpr int kMaskBytes = gfx2d::kScreenPixels / 8;
inline constexpr float kIntroFrameSeconds = 0.1f;

// The warp grid: 26 rows of 41 points, texture coordinates in 16.16.
inline constexpr int kGridRows = 26;
inline constexpr int kGridColumns = 41;
// The blocks the mapper fills: 8 x 8 pixels each, block columns 6 to 30 and
// rows 0 to 24, which is x 48 to 247 and the full height.
inline constexpr int kBlockSize = 8;
inline constexpr int kFirstBlockColumn = 6;
inline constexpr int kLastBlockColumn = 30;
inline constexpr int kBlockRows = 25;

// Positions in the library's table. The texture is image 0 and the intro
// frames are images 1 to 12; the rest are found by name.
struct Images {
    std::size_t screen = 0, shine = 0, glitch = 0;
};

// Checks the stored order and sizes: image 0 256 x 256, images 1 to 12 and
// "screen-01" 320 x 200, "screen-01-shine" and "screen-01-glitch" present.
// Fails with one line naming the file and the image.
core::Result<Images> find_images(const gfx2d::ImageLibrary& library);

// One bit per screen pixel, row-major, bit (p mod 8) of byte p / 8, set where
// the bezel's pixel equals the glass colour `key`. `pixels` holds 64,000.
std::array<std::uint8_t, kMaskBytes> build_mask(std::span<const std::uint8_t> pixels, std::uint8_t key);

// The intro's pacing. The intro flag starts set with the program and only
// the intro's end clears it; a load restarts the time and the frame.
struct Intro {
    float time = 0.0f;
    std::int32_t frame = 1;  // 1 to 12 while the intro runs, 13 after
    bool running = true;
    bool show_bezel = false;
};

// Adds dt. While the intro runs, a time strictly above 0.1 s steps one frame
// (however long the stall) and restarts the time; reaching frame 13 ends the
// intro and asks for the bezel. Returns true when the update is the intro's,
// so the main phase does nothing this frame.
bool advance_intro(Intro& intro, float dt);

// The warp's inputs from the motion accumulators: the scroll packed as
// s | s << 16, the rotation as a sine-table index, the zoom in 16.16.
struct Warp {
    std::int32_t offset = 0;
    std::int32_t angle = 0;
    std::int32_t scale = 0;
};
// Needs the sine tables (gfx3d::maths_init).
Warp warp_from_motion(float scroll, float rotate, float zoom);

struct GridPoint {
    std::int32_t u = 0;
    std::int32_t v = 0;
};
using WarpGrid = std::array<GridPoint, kGridRows * kGridColumns>;  // row by row

// Recomputes every point of the grid: a fixed perspective-like warp,
// rotated by the angle, offset by the scroll and scaled. Needs the sine
// tables.
void compute_grid(WarpGrid& grid, const Warp& warp);

// Lays the texture into `screen` (320 x 200) over the mapper's blocks,
// interpolating the grid's corners per block and writing only pixels whose
// mask bit is set.
void map_masked(const WarpGrid& grid, std::span<const std::uint8_t, kTextureBytes> texture,
                std::span<const std::uint8_t, kMaskBytes> mask, std::span<std::uint8_t> screen);

}  // namespace effects::sirel_scene
