// Computer's inner workings, open to tests: finding the title's images, the
// three palettes, the running values and their clock, the error boxes, one
// sample of the trace, the ping's place and the row glitch.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "core/result.h"          // core::Result
#include "gfx2d/image_library.h"  // gfx2d::ImageLibrary
#include "gfx2d/palette_file.h"   // gfx2d::PaletteData
#include "gfx2d/video.h"          // gfx2d::PaletteArray

namespace effects::computer_scene {

inline constexpr int kBoxes = 6;
inline constexpr int kBoxGap = 4;
inline constexpr int kBoxFirstX = 18;
inline constexpr int kBoxY = 4;
inline constexpr int kBackgroundY = -10;

// Box states, each showing its own picture.
enum BoxState : std::uint8_t { kBracket = 0, kOn = 1, kStart = 2, kError = 3 };
inline constexpr int kBoxStates = 4;

// Exit slides: the title, the shoulders, the head, the background.
enum ExitSlide { kExitTitle = 0, kExitShoulders = 1, kExitHead = 2, kExitBackground = 3 };
inline constexpr int kExits = 4;

// Positions of the eight named images; box pictures by state.
struct Images {
    std::size_t background = 0, title = 0, head = 0, shoulders = 0;
    std::array<std::size_t, kBoxStates> box{};
};

// Finds every image; fails with "<file>: no image \"<name>\"".
core::Result<Images> find_images(const gfx2d::ImageLibrary& library);

struct Palettes {
    gfx2d::PaletteData working{};  // the base with the figure block darkened: installed at the start
    gfx2d::PaletteData full{};     // the base
    gfx2d::PaletteData intense{};  // the base with the backdrop block white
};

// The base is the palette file with colours 0 - 191 taken from the library.
Palettes build_palettes(gfx2d::PaletteArray library, gfx2d::PaletteArray file);

struct Exit {
    bool on = false;
    float timer = 0;
    float start = 0, end = 0;
    int current = 0;
};

struct State {
    float noise_time0 = 0, noise_time1 = 0;
    float pulse_left = 0;
    bool leaving = false;
    float leave_time = 0;
    bool sliding = false;
    float m = 0;
    bool ping = false;
    float ping_position = 0, ping_left = 0;
    bool title_shown = false;
    bool glitch = false;
    std::array<Exit, kExits> exits{};
    std::array<std::uint8_t, kBoxes> boxes{};
};

// The exit slides' rows, each current row at its start.
void set_exits(State& state, float title_y, float shoulders_end_y, float head_end_y);

struct Tuning {
    float noise_speed0 = 1, noise_speed1 = 1;
    float pulse_speed = 1;
    float anim_time = 4;  // a slide-in or hide time of zero or below is instant
    float hide_time = 1;
};

// One frame of dt seconds: noise clocks, pulse, leave and slide-in, ping,
// exit slides.
void update(State& state, float dt, const Tuning& tuning);

// Where a slide-in element stands at progress m.
int slide_row(float m, float start, float end);

// The boxes' lift once leaving: a whole picture height and the gap by one
// second of leave time.
int box_lift(float leave_time, int box_height);

// Boxes that turn to "sync-error", one per two pings; the order index
// stops at the last.
inline constexpr std::array<std::uint8_t, kBoxes> kErrorOrder{1, 4, 0, 3, 5, 2};
struct ErrorBoxes {
    std::uint8_t counter = 0;
    std::uint8_t order_index = 0;
};
// Counts one ping; returns the box to show the error, or -1.
int count_ping(ErrorBoxes& errors);

// The ping's place across the trace from a random value 0 - 32767.
float ping_position(int random_value);

struct TraceInput {
    float rise = 0;            // leave time x intensify scale
    float pulse_strength = 0;  // pulse left / pulse time
    float ping_strength = 0;   // ping left / ping time
    float pulse_centre = -2;   // 2 x pulse left - 2
    bool ping = false;
    float ping_position = 0;
    float ping_falloff = 1;
    float pulse_scale = 100;
    float ping_scale = 20;
};
// The settings the trace reads each frame.
struct TraceTuning {
    float intensify = 10;  // rise per second of leave time
    float pulse_time = 2, ping_time = 2;
    float ping_falloff = 1;
    float pulse_scale = 100, ping_scale = 20;
};
// The trace's constants for this frame; a pulse or ping time of zero or
// below makes that pulse or ping instant: it adds nothing.
TraceInput trace_input(const State& state, const TraceTuning& tuning);
// Whether the trace is drawn at all: it has risen off the screen once
// leave time x intensify reaches kTraceGone.
bool trace_drawn(float leave_time, float intensify);

inline constexpr int kTraceFirstColumn = 10;
inline constexpr int kTraceLastColumn = 310;
inline constexpr int kTraceStep = 2;
inline constexpr float kTraceGone = 250.0f;

struct TraceSample {
    int y = 0;       // 0 - 199: the opening of the two lines
    int colour = 0;  // 255 plain, toward 192 under a ping
};
// One sample at screen column `column`, given the two noise values' sum.
TraceSample trace_sample(int column, float noise_sum, const TraceInput& input);

// Shifts each of the 200 rows left by (random() & 7) pixels, row by row
// from the top; `pixels` holds the 200 rows and the spare row below.
void glitch_rows(std::span<std::uint8_t> pixels, const std::function<int()>& random);

}  // namespace effects::computer_scene
