// From continuous values to palette indices: painting fields onto a ramp and
// quantising RGB pictures onto palette ranges, with no dithering, ordered
// (Bayer) dithering for large smooth gradients, or error diffusion
// (Floyd-Steinberg) for pictures. A value that sits exactly on a palette
// entry always comes out as that entry, so flat areas stay flat.
#pragma once

#include <span>
#include <vector>

#include "tools/artkit/grid.h"     // Canvas, RgbCanvas, Field, Mask, Rgb
#include "tools/artkit/palette.h"  // Range

namespace artkit {

enum class Dither {
    None,
    Bayer2,
    Bayer4,
    Bayer8,
    Diffusion,  // Floyd-Steinberg, rows left to right
};

// The Bayer threshold at (x, y) for a matrix of `size` (2, 4 or 8), in (0, 1):
// (rank + 0.5) / size^2.
float bayer_threshold(int x, int y, int size);

// Paints `field` onto `ramp`: 0 is the ramp's first step, 1 its last; values
// are clamped. Cells whose field value is negative are left as they are, so a
// field can carry its own mask.
void paint_ramp(Canvas& canvas, const Field& field, Range ramp, Dither dither);

// The index among `candidates` whose colour is nearest to `colour` (squared
// distance in 6-bit RGB; ties go to the first candidate).
std::uint8_t nearest_index(std::span<const Rgb> palette, std::span<const std::uint8_t> candidates, Rgb colour);

// Every index of the ranges, in order.
std::vector<std::uint8_t> range_indices(std::span<const Range> ranges);

// Quantises `picture` onto the palette entries of `ranges` and writes the
// result into `canvas` (same size) where `mask` is nonzero, or everywhere
// when no mask is given.
void quantise(Canvas& canvas, const RgbCanvas& picture, std::span<const Rgb> palette, std::span<const Range> ranges,
              Dither dither, const Mask* mask = nullptr);

}  // namespace artkit
