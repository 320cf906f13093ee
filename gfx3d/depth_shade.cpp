// Depth-shaded geometry: the transform and the drawing loop.
#include "gfx3d/depth_shade.h"

#include <algorithm>
#include <cmath>

#include "gfx2d/video.h"         // kScreenWidth, kScreenHeight
#include "gfx3d/rasteriser.h"    // draw_triangle_texture_shade

namespace gfx3d {

namespace {

// The centre of the 320 x 200 screen.
constexpr float kCentreX = 160.0f;
constexpr float kCentreY = 100.0f;

}  // namespace

void transform_depth_shaded(std::span<const ModelVertex> vertices, const Matrix4& m, float scale,
                            std::span<ScreenVertex> out) {
    constexpr float kWidth = static_cast<float>(gfx2d::kScreenWidth);
    constexpr float kHeight = static_cast<float>(gfx2d::kScreenHeight);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vector3& p = vertices[i].position;
        ScreenVertex& s = out[i];
        // Depth comes from m[2], m[6], m[10] and m[14], the third column of the matrix.
        const float z = p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14];
        // signbit is set for -0.0 as well as for negatives; a behind vertex keeps its old x, y,
        // depth, u and v.
        if (std::signbit(z)) {
            s.outcode = kOutBehind;
            continue;
        }
        s.x = kCentreX + (p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12]) * scale / z;
        s.y = kCentreY - (p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13]) * scale / z;
        std::uint16_t outcode = 0;
        // Each bit marks the vertex as beyond one edge; a vertex on the screen gets 0.
        if (s.x < 0.0f) outcode |= kOutLeft;
        if (s.x >= kWidth) outcode |= kOutRight;
        if (s.y < 0.0f) outcode |= kOutTop;
        if (s.y >= kHeight) outcode |= kOutBottom;
        s.outcode = outcode;
        // z = 7.5 gives 255 x (1 - 0.5) = 127.5; any z of 15 or more gives 0.
        s.depth = kShadeFull * (1.0f - std::min(z, kShadeFarDepth) / kShadeFarDepth);
        s.u = vertices[i].u;
        s.v = vertices[i].v;
    }
}

bool depth_shaded_rejected(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) {
    // A bit shared by all three outcodes means the whole triangle lies beyond one edge.
    if ((a.outcode & b.outcode & c.outcode) != 0) return true;
    // This catches a single behind vertex, which the shared-bit test above would miss.
    return ((a.outcode | b.outcode | c.outcode) & kOutBehind) != 0;
}

void draw_depth_shaded(std::span<const Triangle> triangles, std::span<const ScreenVertex> screen) {
    for (const Triangle& triangle : triangles) {
        const ScreenVertex& a = screen[triangle.index[0]];
        const ScreenVertex& b = screen[triangle.index[1]];
        const ScreenVertex& c = screen[triangle.index[2]];
        // Triangles are filled in the given order with no depth test, so a later triangle
        // overwrites an earlier one.
        if (!depth_shaded_rejected(a, b, c)) draw_triangle_texture_shade(a, b, c);
    }
}

}  // namespace gfx3d
