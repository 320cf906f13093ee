// Final's inner workings, open to tests: the check of its library's table
// and the clock that slides the pictures in, fades them out and steps the
// animations.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/result.h"           // core::Status
#include "gfx2d/image_library.h"   // gfx2d::ImageLibrary

namespace effects::finale {

// The library's table: the centre animation first, then the left and the
// right one.
inline constexpr int kCentreFrames = 10;
inline constexpr int kSideFrames = 7;
inline constexpr std::size_t kLeftBase = kCentreFrames;
inline constexpr std::size_t kRightBase = kLeftBase + kSideFrames;
inline constexpr std::size_t kImageCount = kRightBase + kSideFrames;

// The pictures start this far above their place and slide down to row 0.
inline constexpr float kSlideHeight = 60.0f;
// The side animations' columns; the centre one is centred.
inline constexpr int kLeftX = 32;
inline constexpr int kRightX = 292;

// Refuses a library whose table is too short for the three animations:
// "<file>: needs 24 images but has <n>".
core::Status check_library(const gfx2d::ImageLibrary& library);

struct Timing {
    float total = 4.0f;      // seconds of the slide (none: instant); the fade-out ends with it
    float fade = 1.0f;       // seconds of each fade
    float anim = 0.25f;      // seconds per animation frame
};

struct State {
    std::uint8_t centre_frame = 0;
    std::uint8_t side_frame = 0;
    std::int32_t y = 0;
    float elapsed = 0.0f;
    float timer = 0.0f;
    bool running = false;
    bool fade_out_started = false;  // once set, never cleared
};

// One frame of `dt` seconds. Does nothing until running. Returns true on the
// one frame on which the fade to black must start.
bool advance(State& state, float dt, const Timing& timing);

}  // namespace effects::finale
