// Twister's inner workings, open to tests: the greetings list and its
// stepping, the scene's phases and clocks, the twister's slices and the
// rows of the scrolling background, and the checks on its image library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"           // core::Result
#include "gfx2d/blit.h"            // Screen
#include "gfx2d/image_library.h"   // gfx2d::ImageLibrary, Image

namespace effects::twister_scene {

inline constexpr int kFaces = 6;
inline constexpr int kRowStep = 3;        // the twister is drawn on every third row
inline constexpr int kFirstRow = 1;
inline constexpr float kBackgroundRows = 200.0f;

// One greeting: its text, its width in the font's map 0 and its column,
// right-aligned against the margin.
struct Greet {
    std::string text;
    std::int16_t width = 0;
    std::int16_t x = 0;
};

// The greetings of `text`, each ended by ';': as many as there are ';'
// characters. Text after the last ';' is not a greeting.
std::vector<std::string> split_greets(std::string_view text);

// Greeting rows and columns come from cvars a user may set to anything
// (3e38, nan): each is taken into -kGreetLimit .. kGreetLimit, far wider
// than the screen, so the arithmetic on them stays in range and a greeting
// that far out is simply not seen.
inline constexpr int kGreetLimit = 1 << 20;
int greet_coordinate(float value);

// The column of a greeting `width` pixels wide whose right end keeps
// [x_offset] pixels from the screen's right edge; off the screen columns
// saturate at the ends of the 16-bit range.
std::int16_t greet_x(int width, float x_offset);

// Which greeting shows, and on which row. The number starts at -1 (none)
// once per run; each event steps it.
struct GreetCursor {
    int number = -1;
    int y = 0;
};

struct GreetRows {
    float start = 50.0f;
    float spacing = 16.0f;
    float max = 180.0f;
};

// The event: the next greeting, one spacing further down, back at the
// start row after passing the max.
void next_greet(GreetCursor& cursor, const GreetRows& rows);

// The sync rows: order 14 row 51, then every fourth row of orders 15 and 16.
inline constexpr std::size_t kEventCount = 31;
struct EventRow {
    std::uint16_t order, row;
};
std::array<EventRow, kEventCount> event_rows();

// Everything that moves, advanced by advance().
struct State {
    float progress = 0.0f;   // P: intro progress, 0 to the first value >= 1
    int shown_rows = 0;      // H: rows the twister may use
    float twist = 0.0f, wave = 0.0f, sway = 0.0f, wobble = 0.0f;  // alpha, beta, gamma, delta
    float background = kBackgroundRows;                           // scroll offset, 0 .. 200
    float spaceman_x = 0.0f, spaceman_y = 0.0f;
};

struct Speeds {
    float intro = 1.5f;      // P per second
    float drop = 100.0f;     // background, pixels per second
    float spaceman = 10.0f;  // spaceman, pixels per second
};

// The state at the scene's load: the spaceman centred, above the screen.
State start_state(int spaceman_width, int spaceman_height);

// One frame of `dt` seconds.
void advance(State& state, float dt, const Speeds& speeds, int spaceman_width);

// Copies `space` (320 x 200, plain) into the screen scrolled by [offset]:
// screen rows 0 .. o - 1 show its rows 200 - o .. 199, the rest its rows
// 0 .. 199 - o.
void draw_background(const gfx2d::Image& space, float offset, gfx2d::Screen screen);

// One face's slice on a row: columns left .. right - 1.
struct Slice {
    int left = 0, right = 0;
};

// The faces of the twister turned toward the viewer on one row, in face
// order, for twist `a`, radius `radius` and centre shift `shift`. Returns
// how many there are (at most 3): a face whose edges coincide is not one.
int row_slices(float a, float radius, float shift, std::array<Slice, kFaces>& out);

// The face texture (plain, power-of-two sides) stretched over columns
// slice.left .. slice.right - 1 of screen row `row`.
void draw_slice(const gfx2d::Image& texture, int row, Slice slice, gfx2d::Screen screen);

// The whole twister for this frame's phases, on rows 1, 4, 7, ... below
// the state's shown rows.
void draw_twister(const gfx2d::Image& texture, const State& state, gfx2d::Screen screen);

// Where the scene's images sit in its library.
struct Images {
    std::size_t texture = 0;
    std::size_t space = 0;
    std::size_t spaceman = 0;
};

// Checks entry 0 (plain, power-of-two sides: the scene masks with them),
// "space" (plain, 320 x 200: copied by rows) and "space-falling". Errors
// name the library and the image.
core::Result<Images> find_images(const gfx2d::ImageLibrary& library);

}  // namespace effects::twister_scene
