// RoomSirel's inner workings, open to tests: finding the scene's images in
// its library and the coder's clock (the machines' clocks are the flat's,
// effects/room_model.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/result.h"          // core::Result
#include "effects/room_model.h"   // room_model::Images
#include "gfx2d/image_library.h"  // gfx2d::ImageLibrary

namespace effects::room_sirel_scene {

// The coder's frames by position in the table; he loops frames 6 to 15.
inline constexpr std::size_t kCharaFirst = 24;
inline constexpr std::size_t kImagesNeeded = 40;
inline constexpr std::uint8_t kCharaLoopStart = 6, kCharaEnd = 16;

// Positions of the named images: the flat's.
using Images = room_model::Images;

// Finds the six named images and checks the table holds the coder's
// frames. Fails with "<file>: no image \"<name>\"", "<file>: \"<name>\"
// needs <n> frames but the library ends after <m>" or "<file>: holds <n>
// images, needs 40".
core::Result<Images> find_images(const gfx2d::ImageLibrary& library);

struct Chara {
    float timer = 0;
    std::uint8_t frame = kCharaLoopStart, loop_start = kCharaLoopStart, end = kCharaEnd;
};

// Counts the timer down by dt; on running out steps a frame, re-arms to
// `step` and wraps the end back to the loop start.
void advance(Chara& chara, float dt, float step);

}  // namespace effects::room_sirel_scene
