// Additive point sprites: glowing dots drawn by adding a small brightness
// pattern, scaled by an intensity, onto the picture and clamping at 255.
// With palettes laid out as dark-to-bright ramps this reads as added light.
// Each sprite keeps the pixels of the cells on the screen and leaves out
// the rest, so a dot near an edge is cut rather than written elsewhere.
#pragma once

#include "gfx2d/blit.h"  // Screen

namespace gfx2d {

// Pattern cell (row r, column c) touches pixel (x + c, y + r); weights in
// rows from the top:
//   2 x 2: 1 2 / 2 2
//   3 x 3: 0 1 0 / 1 1 1 / 0 1 0
//   4 x 4: 0 1 1 0 / 1 2 2 1 / 1 2 2 1 / 0 1 1 0
//   large: 6 x 6 cells at x + 1 .. x + 6, y + 1 .. y + 6:
//          0 1 2 2 1 0 / 1 3 3 3 3 1 / 2 3 3 3 3 2 / 2 3 3 3 3 2 /
//          1 3 3 3 3 1 / 0 1 2 2 1 0
// Every cell of weight w > 0 becomes min(old + w x intensity, 255);
// an intensity outside 0 .. 255 counts as the nearer end.
void draw_sprite_2x2(int x, int y, Screen screen, int intensity);
void draw_sprite_3x3(int x, int y, Screen screen, int intensity);
void draw_sprite_4x4(int x, int y, Screen screen, int intensity);
void draw_sprite_large(int x, int y, Screen screen, int intensity);

// Hooks the 3D pipeline calls once at its start-up and at the start of
// every 3D frame. The sprites keep no state, so both do nothing.
void init_sprites();
void begin_sprite_frame();

}  // namespace gfx2d
