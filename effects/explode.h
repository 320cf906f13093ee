// Explode's inner workings, open to tests: finding the scene's images in its
// library, and the timers that pace its animations.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/result.h"           // core::Result
#include "gfx2d/blit.h"            // gfx2d::Screen
#include "gfx2d/image_library.h"   // gfx2d::ImageLibrary

namespace effects::explode_scene {

// Frames of each animation: its base image and the images after it.
inline constexpr int kHexFrames = 7;
inline constexpr int kSpinFrames = 12;
inline constexpr int kExplosionFrames = 8;
inline constexpr int kCharaFrames = 7;
// The explosion frame whose first step starts the fade to white.
inline constexpr int kFadeFrame = 4;

// Positions in the library's table of the images the scene draws.
struct Images {
    std::size_t room = 0, error = 0, hex = 0, lite = 0, spin = 0, city = 0, explosion = 0, chara = 0;
};

// Finds every named image and checks that each animation's frames fit in
// the table. Fails with "<file>: no image \"<name>\"" or
// "<file>: \"<name>\" needs <n> frames but the library ends after <m>".
core::Result<Images> find_images(const gfx2d::ImageLibrary& library);

// The animations' clocks. Timers count up from 0 and pass their period
// when they are strictly above it, then restart from 0 (the overshoot is
// dropped).
struct Animation {
    float spin_timer = 0, hex_timer = 0, light_timer = 0, error_timer = 0, explosion_timer = 0;
    std::int32_t spin_frame = 0, hex_frame = 0, explosion_frame = 0, chara_frame = 0;
    bool light = false, error = false, exploding = false;
};

// One frame of `dt` seconds with base period `period` (the spin and hex
// step every period, the light toggles every 4, the error panel every 3,
// the explosion and the coder step every period once exploding). Returns
// true on the step that brings the explosion to kFadeFrame.
bool advance(Animation& animation, float dt, float period);

// The room and its running machines, shared with RoomSirel: where they sit
// in a library, and drawing them (the room centred over whatever shows
// through its window, then the reel, the hex read-out, the lamp and the
// error panel as the clocks have them).
struct Machines {
    std::size_t room = 0, spin = 0, hex = 0, lite = 0, error = 0;
};
void draw_room_and_machines(const gfx2d::ImageLibrary& library, const Machines& machines, const Animation& clocks,
                            gfx2d::Screen screen);

// Where the coder sits.
inline constexpr int kCharaX = 84, kCharaY = 71;

}  // namespace effects::explode_scene
