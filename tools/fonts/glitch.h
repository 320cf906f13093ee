// Glyph cells in colour: the clean letter (a vertical ramp with a drop
// shadow) and the glitched looks of it that the heading font's extra maps
// carry, as a digital signal that is still locking on: scanlines that drop
// out, slices of the letter torn sideways in magenta, a cyan echo beside it
// and blocks of corrupt data; the higher the level, the worse the signal.
#pragma once

#include <cstdint>

#include "tools/artkit/grid.h"  // Canvas, Mask

namespace fonts {

inline constexpr int kMaxGlitchLevel = 3;

// Where the letter box lies in a cell and which ramp inks it.
struct CellStyle {
    int top = 0;                  // first cell row of the letter box
    int box_rows = 0;             // rows of the letter box
    std::uint8_t ink_first = 0;   // darkest of the ink ramp's three steps
};

// The ink ramp step (0 darkest .. 2 lightest) of a cell row: light at the
// top of the letter box, dark at its foot.
int ramp_step(const CellStyle& style, int row);

// `cell` marks the ink (nonzero); the result is plate, ink and shadow.
artkit::Canvas clean_cell(const artkit::Mask& cell, const CellStyle& style);

// The glitched look at `level` (1 .. kMaxGlitchLevel) of the same cell, the
// same size. A blank cell gives glitch debris. `seed` fixes the damage, so
// each character decays its own way on every build.
artkit::Canvas glitched_cell(const artkit::Mask& cell, const CellStyle& style, int level, std::uint64_t seed);

}  // namespace fonts
