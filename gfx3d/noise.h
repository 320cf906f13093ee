// Simplex noise in one to four dimensions (Perlin's simplex noise as
// formulated by Gustavson) with the demo's own falloff radii and output
// scales. Pure functions: no state, safe from any thread.
//
// Each function is 0 at the origin and repeats every 256 lattice cells along
// each axis. noise1 is also 0 at every integer. Results are not clamped.
#pragma once

namespace gfx3d {

float noise1(float x);
float noise2(float x, float y);
float noise3(float x, float y, float z);
float noise4(float x, float y, float z, float w);

}  // namespace gfx3d
