// Palette fades: the one running fade of the program, which the
// presentation steps once per frame, and the two immediate palette
// operations (set black, blend now).
//
// A fade moves palette entries first colour .. 255 between the palette
// arrays given at its start and a fixed colour (black, white) or a second
// array, over the given seconds. The arrays are read at every step, not
// copied: the caller keeps them alive and unchanged until the fade has
// ended. Starting a fade replaces any fade in progress, which then restarts
// from progress 0. Computed components are converted to integers in the
// conversion mode in force (core::to_int), so the same fade truncates before
// the first 3D frame and rounds to nearest after it.
#pragma once

#include "gfx2d/video.h"  // PaletteArray, palette_fade

namespace gfx2d {

// Each start takes the fade's length in seconds; a length that is not above
// 0 is reported once and jumps to the end state at the next presentation.

// From white to `target`: (1 - x) x 63 + x x v.
void fade_from_white(float seconds, PaletteArray target, int first_colour);
// From black to `target`, always all 256 entries: x x v.
void fade_from_black(float seconds, PaletteArray target);
// From `target` to black: (1 - x) x v.
void fade_to_black(float seconds, PaletteArray target, int first_colour);
// From `target` to white: x x 63 + (1 - x) x v.
void fade_to_white(float seconds, PaletteArray target, int first_colour);
// From `source` to `target`: (1 - x) x s + x x v.
void cross_fade(float seconds, PaletteArray source, PaletteArray target, int first_colour);
void cross_fade_from_colour_0(float seconds, PaletteArray source, PaletteArray target);

// All 256 entries black, at once.
void set_black();
// All 256 entries (1 - weight) x a + weight x b, at once.
void blend_now(PaletteArray a, PaletteArray b, float weight);

}  // namespace gfx2d
