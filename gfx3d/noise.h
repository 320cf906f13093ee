// Simplex noise in one to four dimensions (Perlin's simplex noise as
// formulated by Gustavson) with the demo's own falloff radii and output
// scales. Pure functions: no state, safe from any thread.
//
// Each function is 0 at the origin. noise1 repeats every 256 units and is 0
// at every integer; noise2 to noise4 repeat every 256 cells of their skewed
// lattice, which is not a period along the x, y, z, w axes. Any float is a
// valid input. Results are not clamped.
#pragma once

namespace gfx3d {

float noise1(float x);
float noise2(float x, float y);
float noise3(float x, float y, float z);
float noise4(float x, float y, float z, float w);

}  // namespace gfx3d
