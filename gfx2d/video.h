// The video layer: the 320 x 200 picture of palette indices every effect
// draws into, the 256-colour palette, and the once-per-frame presentation
// that turns the picture into the window's 32-bit pixels.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "core/result.h"  // core::Status

namespace gfx2d {

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;
constexpr int kScreenPixels = kScreenWidth * kScreenHeight;
constexpr int kPaletteColours = 256;
constexpr int kPaletteBytes = 3 * kPaletteColours;  // r, g, b triples, 0-63 each
constexpr int kMaxComponent = 63;

using PaletteArray = std::span<const std::uint8_t, kPaletteBytes>;

// Float-to-integer conversion modes, by the names the drawing code knows
// them by: start-up loads the nearest word; a 3D frame loads the up word
// at its start and the nearest word at its end.
void init_floating_point();
void load_up_word();
void load_nearest_word();

// Opens the window (fullscreen forces scale 1), allocates the zeroed pixel
// block and shows a black frame. Fails with "Failed to initialise video
// system" when no window could be opened.
[[nodiscard]] core::Status init_video(int mode, bool fullscreen, int scale);
void shutdown_video();

// Framebuffer 0 is drawn by every effect and presented; framebuffer 1 has
// the same shape. Each has one spare row above and below inside the pixel
// block, so code that touches one row beyond an edge stays in bounds.
std::uint8_t* framebuffer(int index);

// Stores the 32-bit pattern over the whole 320 x 200 buffer.
void clear_buffer(std::uint8_t* buffer, std::uint32_t pattern);
void copy_screen(const std::uint8_t* source, std::uint8_t* destination);
// Copies 4 x count bytes (count a multiple of 4).
void bulk_copy(int count, const void* source, void* destination);
void fill_words(std::uint32_t value, void* destination, int count);

// A 6-bit component v expands to 8 bits as (v << 2) | (v >> 4).
std::uint32_t expand_colour(int red, int green, int blue);
void set_palette_entry(int index, int red, int green, int blue);
void set_palette(PaletteArray palette);
// Entries first .. first + count - 1 from the same triples of the array.
void set_palette_range(PaletteArray palette, int first, int count);
// Installed by the next present; the caller keeps the array alive until
// then. A second call before that present replaces the first.
void schedule_palette(PaletteArray palette);
// The palette as 0x00RRGGBB entries.
std::span<const std::uint32_t, kPaletteColours> palette();

// The one running palette fade; present steps it once per frame.
struct PaletteFade {
    bool running = false;
    float remaining = 0.0f;
    float duration = 0.0f;
    void (*step)(float progress) = nullptr;  // rewrites palette entries
};
PaletteFade& palette_fade();
// One step of the running fade, as present takes it after a frame of dt
// seconds: the step at progress 1 is its last, after which it is no longer
// running.
void step_palette_fade(float dt);

// Told of every picture that reaches the window: framebuffer 0 and the
// palette it was shown with (capture).
using FrameObserver =
    std::function<void(std::span<const std::uint8_t> picture, std::span<const std::uint32_t, kPaletteColours> palette)>;
void set_frame_observer(FrameObserver observer);

// Paints over a copy of framebuffer 0 just before it is shown (a demo
// maker's overlay): the window shows the painted copy; the frame observer
// is given it too when `observed`, else the picture as drawn. An empty
// painter paints nothing.
using OverlayPainter =
    std::function<void(std::span<std::uint8_t> picture, std::span<const std::uint32_t, kPaletteColours> palette)>;
void set_overlay(OverlayPainter painter, bool observed);

// The benchmark mode's measure of the presentation: with timing on, the CPU
// time of every palette conversion is summed until it is taken.
void time_conversion(bool on);
double take_conversion_seconds();

// Once per frame, after the effect has drawn: installs a scheduled
// palette, steps a running fade, and shows framebuffer 0 through the
// palette. Returns false once the window was closed.
bool present(float dt);
// The palette half of present: installs a scheduled palette and steps a
// running fade, showing nothing (a silent run ahead takes it per frame).
void advance_palette(float dt);
// The picture half of present: shows framebuffer 0 again, palette and
// fade left as they are (a held picture).
bool present_again();
// No scheduled palette, no running fade, every entry black.
void reset_palette_state();

}  // namespace gfx2d
