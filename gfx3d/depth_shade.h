// Depth-shaded geometry: vertices projected with a shade level in place of
// 1/z, fading from full brightness at the eye to black at kShadeFarDepth, and
// their triangles filled through the colour table with no depth test, in the
// order given (far to near). Tun3d draws its tunnel this way, and the tool
// that builds its visibility table sees the tunnel through the same rules.
#pragma once

#include <span>

#include "gfx3d/maths.h"  // Matrix4
#include "gfx3d/mesh.h"   // ModelVertex, ScreenVertex, Triangle

namespace gfx3d {

inline constexpr float kShadeFarDepth = 15.0f;  // black from here on
inline constexpr float kShadeFull = 255.0f;     // at the eye

// For each model vertex p, with z = p . column 2 of m + m[14]:
//   z with its sign bit set (-0.0 too): outcode kOutBehind and nothing else
//   written, so x, y and the shade keep their old values;
//   otherwise x = 160 + (p . column 0 + m[12]) x scale / z,
//   y = 100 - (p . column 1 + m[13]) x scale / z, the outcode's edge bits,
//   shade = 255 x (1 - min(z, 15) / 15) in the depth field, u and v copied.
// z = +0.0 is in front and projects to infinite or undefined coordinates,
// which the fill clips. `out` holds at least as many vertices as `vertices`.
void transform_depth_shaded(std::span<const ModelVertex> vertices, const Matrix4& m, float scale,
                            std::span<ScreenVertex> out);

// Whether the triangle is dropped before any fill: its three outcodes share a
// bit (all beyond one edge) or one of its vertices is behind the eye.
bool depth_shaded_rejected(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c);

// Fills every triangle that is not rejected with draw_triangle_texture_shade,
// in order. Indices must name vertices of `screen`.
void draw_depth_shaded(std::span<const Triangle> triangles, std::span<const ScreenVertex> screen);

}  // namespace gfx3d
