// Room's inner workings, open to tests: finding the scene's images in its
// two libraries, the silhouette palette, and the clocks and phases that
// drive the city lights, the insets, the coder and the typing close-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/result.h"          // core::Result
#include "gfx2d/image_library.h"  // gfx2d::ImageLibrary
#include "gfx2d/palette_file.h"   // gfx2d::PaletteData

namespace effects::room_scene {

// The animations by position in the room library's table.
inline constexpr int kScr01First = 4, kScr01Frames = 24;
inline constexpr int kScr02First = 28, kScr02Frames = 14;
inline constexpr int kCharaFirst = 42, kCharaFrames = 16;
inline constexpr std::size_t kRoomImages = kCharaFirst + kCharaFrames;  // 58
inline constexpr std::size_t kTypingImages = 21;
inline constexpr std::int32_t kTypingLoopStart = 11, kTypingLoopEnd = 21;
// The coder's intro ends where his typing loop starts.
inline constexpr std::uint8_t kCharaLoopStart = 6, kCharaEnd = 16;
// The window pixel that gives the room image's key colour.
inline constexpr int kKeyProbeX = 127, kKeyProbeY = 55;
// Bytes of the room palette kept in the silhouette (colours 0 to 70).
inline constexpr std::size_t kSilhouetteKeep = 213;

// Positions of the named images in the room library.
struct Images {
    std::size_t city = 0, room = 0;
    std::size_t lights[2] = {0, 0};
};

// Finds every named image and checks both tables' sizes. Fails with
// "<file>: no image \"<name>\"" or "<file>: holds <n> images, needs <m>".
core::Result<Images> find_images(const gfx2d::ImageLibrary& room);
core::Status check_typing(const gfx2d::ImageLibrary& typing);

// The room palette with every colour from 71 up black: the lit city behind
// a black room.
gfx2d::PaletteData silhouette(std::span<const std::uint8_t, gfx2d::kPaletteBytes> room_palette);

enum class Phase : std::uint8_t { Idle = 0, TypingIntro = 1, TypingLoop = 2, CharaIntro = 3, CharaLoop = 4 };

// Seconds per step of each clock, read each time one is re-armed.
struct Timing {
    float scr01 = 0.1f, scr02 = 0.1f, chara = 0.1f, typing = 0.1f;
    float lights_min = 1.0f, lights_max = 1.0f;
};

struct State {
    bool lights_on = true;
    int lights_index = 0;
    float lights_timer = 0;
    std::uint8_t scr01_frame = 0, scr02_frame = 0;
    float scr01_timer = 0, scr02_timer = 0;
    std::uint8_t chara_frame = 0, chara_loop_start = 0, chara_end = 0;
    float chara_timer = 0;
    std::int32_t typing_frame = 0;
    float typing_timer = 0;
    Phase phase = Phase::Idle;
};

// The state right after load.
State initial_state(const Timing& timing);

// One frame of `dt` seconds. Timers count down and, on running out, are
// re-armed to the full step (the overshoot is dropped). `random` is the
// shared generator (0 to 32767), drawn once per lights toggle.
void advance(State& state, float dt, const Timing& timing, int (*random)());

// The events' changes to the state (their palette work aside).
void start_chara_intro(State& state);
void start_typing(State& state, const Timing& timing);
void return_to_room(State& state);

}  // namespace effects::room_scene
