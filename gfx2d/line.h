// Line drawing: the colour-interpolating line of the wireframe scenes and
// the solid integer error-term line. Both write only pixels on the screen.
#pragma once

#include <cstdint>

#include "gfx2d/blit.h"  // Screen

namespace gfx2d {

// A line from (x0, y0) in colour0 whose palette index runs linearly toward
// colour1, stepped in 16.16 fixed point over max(|x1 - x0|, |y1 - y0|)
// pixels: (x1, y1) itself is not drawn, a zero-length line draws its one
// pixel. Draws nothing when all four coordinates lie off the screen;
// otherwise pixels off the screen are left out.
void draw_colour_line(int x0, int y0, int colour0, int x1, int y1, int colour1, Screen screen);

// A solid line from (x0, y0) to (x1, y1), both drawn, by the integer error
// term; its minor-axis steps come late: (0, 0) to (10, 2) draws (0,0) ..
// (4,0), (5,1) .. (9,1), (10,2). Pixels off the screen are left out.
void draw_line(int x0, int y0, int x1, int y1, std::uint8_t colour, Screen screen);

}  // namespace gfx2d
