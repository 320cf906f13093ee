// Relief: rounded solids into a height, normal and material buffer.
#include "tools/artkit/relief.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace artkit {

namespace {

// Negative infinity loses to any finite height in offer. creases also reads it for cells past the
// grid, so nothing beyond the border counts as higher.
constexpr float kEmpty = -std::numeric_limits<float>::infinity();
// Forms are sampled at cell centres, so a cell is covered only when its centre lies inside the
// form.
constexpr float kPixelCentre = 0.5f;
constexpr Vec3 kFacingViewer{0, 0, 1};

// The cell range a form of this extent can touch, clipped to the grid.
struct Box {
    int x0, y0, x1, y1;  // x1, y1 exclusive
};
// The cell of the right or bottom extent is included, hence the +1 before the exclusive clip; a
// form wholly off the grid gives an empty box, and its loops do nothing.
Box box(float left, float top, float right, float bottom, int width, int height) {
    return {std::max(pixel_of(left), 0), std::max(pixel_of(top), 0), std::min(pixel_of(right) + 1, width),
            std::min(pixel_of(bottom) + 1, height)};
}

}  // namespace

Relief::Relief(int width, int height)
    : m_height(width, height, kEmpty), m_normal(width, height, kFacingViewer), m_material(width, height, 0) {}

// The comparison is strict, so on equal heights the form drawn first keeps the cell.
void Relief::offer(int x, int y, float z, Vec3 normal, std::uint8_t material) {
    if (z <= m_height.at(x, y)) return;
    m_height.at(x, y) = z;
    m_normal.at(x, y) = normal;
    m_material.at(x, y) = material;
}

void Relief::ellipsoid(Point centre, float rx, float ry, float depth, float base, std::uint8_t material) {
    // Rejecting non-positive sizes also keeps the divisions by rx, ry and depth below away from
    // zero.
    if (rx <= 0 || ry <= 0 || depth <= 0) return;
    const Box b = box(centre.x - rx, centre.y - ry, centre.x + rx, centre.y + ry, width(), height());
    for (int y = b.y0; y < b.y1; ++y) {
        for (int x = b.x0; x < b.x1; ++x) {
            // Coordinates are taken relative to the radii; for example, centre x 10, rx 4 and cell
            // 12 give u = (12.5 - 10) / 4 = 0.625.
            const float u = (float(x) + kPixelCentre - centre.x) / rx;
            const float v = (float(y) + kPixelCentre - centre.y) / ry;
            const float r2 = u * u + v * v;
            if (r2 >= 1) continue;
            const float w = std::sqrt(1 - r2);
            // Gradient of (x/rx)^2 + (y/ry)^2 + (z/depth)^2 at the surface point.
            offer(x, y, base + depth * w, normalise({u / rx, v / ry, w / depth}), material);
        }
    }
}

void Relief::capsule(Point a, Point b, float radius, float base, std::uint8_t material) {
    if (radius <= 0) return;
    const Box bx = box(std::min(a.x, b.x) - radius, std::min(a.y, b.y) - radius, std::max(a.x, b.x) + radius,
                       std::max(a.y, b.y) + radius, width(), height());
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length2 = dx * dx + dy * dy;
    for (int y = bx.y0; y < bx.y1; ++y) {
        for (int x = bx.x0; x < bx.x1; ++x) {
            const float px = float(x) + kPixelCentre - a.x, py = float(y) + kPixelCentre - a.y;
            // The projection onto the axis is clamped to the segment, so the ends round off like
            // half-spheres. With a zero-length axis t is 0 and the capsule is a sphere at a. For
            // example, a = (0, 0), b = (10, 0) and cell centre (12.5, 0.5) give t = 1.25, which is
            // clamped to 1, so the offset is measured from b.
            const float t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0f, 1.0f) : 0.0f;
            const float ox = px - t * dx, oy = py - t * dy;  // from the nearest point of the axis
            const float d2 = ox * ox + oy * oy;
            if (d2 >= radius * radius) continue;
            const float w = std::sqrt(radius * radius - d2);
            // The normal points from the axis out to the surface point, so the rim tilts fully
            // sideways while the ridge faces the viewer.
            offer(x, y, base + w, normalise({ox, oy, w}), material);
        }
    }
}

void Relief::slab(std::span<const Point> points, float base, std::uint8_t material) {
    polygon_spans(points, width(), height(), [&](int y, int x0, int x1) {
        // The spans are half-open [x0, x1); every covered cell gets the same height and a normal
        // facing the viewer, so a slab lights evenly.
        for (int x = x0; x < x1; ++x) offer(x, y, base, kFacingViewer, material);
    });
}

void Relief::render(Canvas& canvas, std::span<const Range> ramps, Vec3 light, float ambient, Dither dither) const {
    // Lighting is computed once for the whole grid, then split by material. Material m + 1 is
    // painted with ramps[m]; cells of other materials are set to -1 so paint_ramp skips them, and
    // materials past the end of `ramps` are never painted.
    const Field lit = lambert(m_normal, light, ambient);
    // One field per material keeps each ramp's dithering pattern intact.
    for (std::size_t m = 0; m < ramps.size(); ++m) {
        Field field(width(), height(), -1.0f);
        for (int y = 0; y < height(); ++y) {
            for (int x = 0; x < width(); ++x) {
                if (m_material.at(x, y) == m + 1) field.at(x, y) = lit.at(x, y);
            }
        }
        paint_ramp(canvas, field, ramps[m], dither);
    }
}

Mask Relief::creases(float step) const {
    Mask edges(width(), height());
    for (int y = 0; y < height(); ++y) {
        for (int x = 0; x < width(); ++x) {
            // Empty cells are skipped, so creases mark only covered cells.
            if (!m_material.at(x, y)) continue;
            const float here = m_height.at(x, y);
            const float around[] = {m_height.get(x - 1, y, kEmpty), m_height.get(x + 1, y, kEmpty),
                                    m_height.get(x, y - 1, kEmpty), m_height.get(x, y + 1, kEmpty)};
            // A cell is marked when a neighbour stands more than `step` above it; for example,
            // here 5, neighbour 9 and step 2 give 4 > 2.
            edges.at(x, y) = std::any_of(std::begin(around), std::end(around), [&](float z) { return z - here > step; });
        }
    }
    return edges;
}

}  // namespace artkit
