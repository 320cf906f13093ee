// Palette fades: the start operations fill in the video layer's fade record
// and keep what the step needs (kind, palettes, first colour) here; the step
// rewrites the palette entries for the progress the presentation hands it.
#include "gfx2d/fade.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>

#include "core/convert.h"
#include "core/log.h"

namespace gfx2d {

namespace {

enum class FadeKind { FromWhite, FromBlack, ToBlack, ToWhite, Cross };

// What the running fade works toward or from. The palette views belong to
// the caller that started the fade.
struct FadeTargets {
    std::span<const std::uint8_t> target;
    std::span<const std::uint8_t> source;  // cross-fade only
    int first_colour = 0;
};

FadeTargets& fade_targets() {
    static FadeTargets targets;
    return targets;
}

constexpr double kWhite = kMaxComponent;
constexpr int kComponents = 3;
constexpr int kLowByte = 0xFF;

// The component in the conversion mode in force, low 8 bits kept.
int convert(double value) { return core::to_int(value) & kLowByte; }

// In double: the progress the presentation hands over is a multiple of
// 2^-24, so every product and sum below is exact, and a cross-fade between
// equal palettes gives back each component exactly, in either mode.
template <FadeKind kKind>
double blend(double x, double s, double v) {
    switch (kKind) {
        case FadeKind::FromWhite: return (1.0 - x) * kWhite + x * v;
        case FadeKind::FromBlack: return x * v;
        case FadeKind::ToBlack: return (1.0 - x) * v;
        case FadeKind::ToWhite: return x * kWhite + (1.0 - x) * v;
        case FadeKind::Cross: return (1.0 - x) * s + x * v;
    }
    return v;
}

// Sets entries first .. 255, each component from component(byte offset of
// that component in a palette array).
template <typename Component>
void write_entries(int first, Component component) {
    for (int i = first; i < kPaletteColours; ++i) {
        std::array<int, kComponents> rgb{};
        for (int k = 0; k < kComponents; ++k) {
            rgb[static_cast<std::size_t>(k)] = convert(component(static_cast<std::size_t>(i * kComponents + k)));
        }
        set_palette_entry(i, rgb[0], rgb[1], rgb[2]);
    }
}

template <FadeKind kKind>
void step(float x) {
    const FadeTargets& fade = fade_targets();
    write_entries(fade.first_colour, [&](std::size_t at) {
        const double s = kKind == FadeKind::Cross ? fade.source[at] : 0.0;
        return blend<kKind>(x, s, fade.target[at]);
    });
}

template <FadeKind kKind>
void start(float seconds, PaletteArray source, PaletteArray target, int first_colour) {
    // A non-positive (or NaN) length would leave the fade with no progress
    // to step through; it ends at the next presentation instead.
    if (!(seconds > 0.0f)) {
        core::log_print("fade: length %g s is not above 0; the fade ends at once\n", static_cast<double>(seconds));
        seconds = 0.0f;
    }
    fade_targets() = {target, source, std::clamp(first_colour, 0, kPaletteColours)};
    palette_fade() = {true, seconds, seconds, &step<kKind>};
}

}  // namespace

void fade_from_white(float seconds, PaletteArray target, int first_colour) {
    start<FadeKind::FromWhite>(seconds, target, target, first_colour);
}

void fade_from_black(float seconds, PaletteArray target) { start<FadeKind::FromBlack>(seconds, target, target, 0); }

void fade_to_black(float seconds, PaletteArray target, int first_colour) {
    start<FadeKind::ToBlack>(seconds, target, target, first_colour);
}

void fade_to_white(float seconds, PaletteArray target, int first_colour) {
    start<FadeKind::ToWhite>(seconds, target, target, first_colour);
}

void cross_fade(float seconds, PaletteArray source, PaletteArray target, int first_colour) {
    start<FadeKind::Cross>(seconds, source, target, first_colour);
}

void cross_fade_from_colour_0(float seconds, PaletteArray source, PaletteArray target) {
    cross_fade(seconds, source, target, 0);
}

void set_black() {
    write_entries(0, [](std::size_t) { return 0.0; });
}

void blend_now(PaletteArray a, PaletteArray b, float weight) {
    // A weight on the 2^-24 grid that fade progress lives on keeps the
    // arithmetic exact: a palette blended with itself stays itself.
    const double w = std::ldexp(std::nearbyint(std::ldexp(static_cast<double>(weight), 24)), -24);
    write_entries(0, [&](std::size_t at) { return blend<FadeKind::Cross>(w, a[at], b[at]); });
}

}  // namespace gfx2d
