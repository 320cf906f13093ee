// The flat that Room, RoomSirel and Explode show: the images of the room and
// Sirel's machines in a scene library, the clocks that run the machines (and
// the blast Explode sets off), drawing them, where the coder sits, and the
// flat's settings that one scene owns and others read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/cvars.h"            // core::Cvar
#include "effects/kit.h"           // kit::WantedImage
#include "gfx2d/blit.h"            // gfx2d::Screen
#include "gfx2d/image_library.h"   // gfx2d::ImageLibrary

namespace effects::room_model {

// Frames of each animation: its base image and the images after it.
inline constexpr int kHexFrames = 7;
inline constexpr int kSpinFrames = 12;
inline constexpr int kExplosionFrames = 8;
inline constexpr int kCharaFrames = 7;  // the coder's flinch
// The explosion frame whose first step starts the fade to white.
inline constexpr int kFadeFrame = 4;

// Where the coder sits.
inline constexpr int kCharaX = 84, kCharaY = 71;

// Positions in a scene library of the room, its machines and the city seen
// through the window.
struct Images {
    std::size_t room = 0, error = 0, hex = 0, lite = 0, spin = 0, city = 0;
};

// The table of those images, in the order they are looked up, writing into
// `images`: "room-sirel", "room-sirel-error", "room-sirel-hex-01" (7 frames),
// "room-sirel-lite", "room-sirel-spin-01" (12 frames), "room-city-64c".
std::array<kit::WantedImage, 6> wanted_images(Images& images);

// The clocks. Timers count up from 0 and pass their period when they are
// strictly above it, then restart from 0 (the overshoot is dropped).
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

// The room centred over whatever shows through its window, then the reel,
// the hex read-out, the lamp and the error panel as the clocks have them.
void draw_room_and_machines(const gfx2d::ImageLibrary& library, const Images& images, const Animation& clocks,
                            gfx2d::Screen screen);

// The flat's settings read by more than one scene. Each is a cvar of the
// scene named beside it, which defines the handle and registers the cvar;
// until then it holds its default.
extern const core::Cvar& city_row;          // Credits' "credits_city_y": the city's top row
extern const core::Cvar& light_toggle_min;  // Credits' "credits_light_toggle_time_min"
extern const core::Cvar& light_toggle_max;  // Credits' "credits_light_toggle_time_max"
extern const core::Cvar& coder_frame_time;  // Room's "room_chara_frame_time": the coder's typing pace

}  // namespace effects::room_model
