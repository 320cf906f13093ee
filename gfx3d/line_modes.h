// The line and point draw modes: a mesh drawn as lines (its edge list, or its
// vertices in order as one polyline) or as points (its visible vertices),
// instead of as filled faces. The pipeline's draw-mode table
// (gfx3d/pipeline.h) holds these entries; they draw into the 3D frame's
// framebuffer, read its colour table, z-buffer and depth stamp, and draw
// nothing outside a 3D frame or before pipeline_init.
//
// The three line routines share one stepper: both ends go through the 3D
// frame's ceiling, the longer axis sets the pixel count, x and y step in 8.8
// fixed point by (end - start) x 256 / count divided toward zero, and each
// pixel is the position shifted right by 8 (never rounded). The end point is
// not drawn. Before each pixel the line stops for good once it leaves the
// screen, so a line starting off the screen draws nothing. Coordinates are
// stepped in 64 bits and saturated, so an end point at the near plane (huge
// or infinite) draws to the screen edge, and an undefined one counts as off
// the screen.
#pragma once

#include <cstdint>

#include "gfx3d/mesh.h"  // Mesh

namespace gfx3d {

// One end of a line: screen position and 1/z, as in a screen vertex.
struct LineEnd {
    float x = 0.0f;
    float y = 0.0f;
    float depth = 0.0f;
};

// Pixel = colour_table[colour x 256 + old pixel]; no depth test.
void draw_line_colour_table(const LineEnd& a, const LineEnd& b, std::uint8_t colour);

// Where the depth, ceil(1/z x 65536) + depth stamp stepped along the line,
// is greater than the stored one: store it and write `colour`.
void draw_line_flat_z(const LineEnd& a, const LineEnd& b, std::uint8_t colour);

// As the flat line, with the pixel the low byte of
// (depth - stamp - near) x 255 / (far - near) in unsigned 32 bits, from the
// line depth range. Draws nothing while that range is empty.
void draw_line_shaded_z(const LineEnd& a, const LineEnd& b);

// The draw modes, by table entry. The line modes skip a line with an end
// behind the camera; the point modes (9 to 14) do not look at that bit, so
// such a vertex draws where its last visible transform left it.
//   2     each edge as a shaded z-line (nothing while the depth range is empty)
//   3, 4  each edge as a colour-table line in its first end's colour,
//         skipped when that colour is 0
//   5     vertex i to i + 1 as colour-table lines in vertex i's colour (0 too)
//   6     the same polyline as flat z-lines
//   9     each visible vertex at (ceil x, ceil y) on the screen: its colour
//         where its outcode carries kOutOpaquePoint, else
//         colour_table[colour x 256 + old pixel]
//   10    vertices 0 .. min(growth count, vertex count) - 1 as mode 9; the
//         last kBeamPoints of the growth count also draw a colour-table beam
//         from (kBeamOriginX, kBeamOriginY) to the point
//   11-14 additive point sprites 2 x 2, 3 x 3, 4 x 4 and large at
//         (ceil x, ceil y), intensity = the vertex colour, no depth test;
//         a sprite is drawn only when all of it lies on the screen
// An edge or polyline naming a vertex the mesh does not have is skipped.
void draw_edges_shaded_z(const Mesh& mesh);
void draw_edges_colour_table(const Mesh& mesh);
void draw_polyline_colour_table(const Mesh& mesh);
void draw_polyline_flat_z(const Mesh& mesh);
void draw_points(const Mesh& mesh);
void draw_growing_points(const Mesh& mesh);
void draw_point_sprites_2x2(const Mesh& mesh);
void draw_point_sprites_3x3(const Mesh& mesh);
void draw_point_sprites_4x4(const Mesh& mesh);
void draw_point_sprites_large(const Mesh& mesh);

inline constexpr int kBeamPoints = 50;
inline constexpr float kBeamOriginX = 160.0f;
inline constexpr float kBeamOriginY = 160.0f;

}  // namespace gfx3d
