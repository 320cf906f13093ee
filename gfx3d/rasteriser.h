// The polygon rasteriser: one scanline triangle walker, paired six times
// with a span filler for a different set of attributes. Each fill takes three
// screen vertices in the order the face lists them and draws into the 3D
// frame's framebuffer (gfx3d/pipeline.h).
//
// Common rules: the cull sign decides which windings are drawn; pixels are
// covered by the top-left convention, so faces sharing an edge neither
// overlap nor leave gaps; triangles less than a pixel wide where they are
// widest are dropped; rows and columns outside 320 x 200 are never touched.
// Attributes are interpolated affinely (no perspective correction) and stepped
// in fixed point along each span. Depths are ceil(1/z x 65536) + depth stamp,
// compared unsigned: the Gouraud fill needs a strictly greater depth, the
// other depth-tested fills accept an equal one. Texture coordinates are in
// texture periods (1.0 = 256 texels) and wrap.
//
// Vertices behind the camera are the caller's to filter out; huge, infinite
// or undefined coordinates (a vertex at the eye) draw nothing or clip, and
// never touch memory outside the buffers. Outside a 3D frame, or before
// pipeline_init, the fills draw nothing.
#pragma once

#include "gfx3d/mesh.h"  // ScreenVertex, TexturePair

namespace gfx3d {

// The 3D frame's conversion of a screen coordinate: ceil(x), saturated at
// about +-2^31 (far outside the screen, yet safe to subtract in 64 bits), and
// INT_MIN for NaN, so huge, infinite and undefined positions land off the
// screen instead of wrapping onto it.
int ceil_saturated(float x);

// Depth and the colour field, stepped in 8.8: pixel = the colour's integer
// part, unless the mask switch is on and masks that colour.
void draw_triangle_gouraud_z(const ScreenVertex& p1, const ScreenVertex& p2, const ScreenVertex& p3);

// u, v only, no depth test: a texel of the selected slot. For faces drawn far
// to near.
void draw_triangle_texture(const ScreenVertex& p1, const ScreenVertex& p2, const ScreenVertex& p3);

// The depth field carries a shade level 0..255 instead of 1/z: pixel =
// colour_table[shade x 256 + texel of slot 0]. No depth test.
void draw_triangle_texture_shade(const ScreenVertex& p1, const ScreenVertex& p2, const ScreenVertex& p3);

// Depth, u, v: a texel of slot 0.
void draw_triangle_texture_z(const ScreenVertex& p1, const ScreenVertex& p2, const ScreenVertex& p3);

// A screen vertex with the second texture's coordinates.
struct DualTextureVertex {
    ScreenVertex vertex;
    TexturePair second;
};

// Depth and two coordinate pairs: colour_table[texel of slot 1 x 256 + texel
// of slot 0].
void draw_triangle_dual_texture_z(const DualTextureVertex& p1, const DualTextureVertex& p2,
                                  const DualTextureVertex& p3);

// Depth only: the fill colour.
void draw_triangle_flat_z(const ScreenVertex& p1, const ScreenVertex& p2, const ScreenVertex& p3);

}  // namespace gfx3d
