// Characters and objects from rounded solids seen from the front: each form
// (ellipsoid, capsule, flat slab) writes its height toward the viewer, its
// surface normal and its material wherever it is the nearest, like a small
// z-buffer. Rendering lights every normal (Lambert) and paints it onto the
// material's ramp, so a figure built from a dozen forms comes out shaded
// from one light, ready for outlines and clean-up.
#pragma once

#include <cstdint>
#include <span>

#include "tools/artkit/dither.h"   // Dither
#include "tools/artkit/draw.h"     // Point
#include "tools/artkit/grid.h"     // Grid, Field, Canvas, Mask
#include "tools/artkit/palette.h"  // Range
#include "tools/artkit/shade.h"    // Vec3

namespace artkit {

class Relief {
public:
    Relief(int width, int height);

    // Material 0 is empty; forms use 1 and up. `base` is the height of the
    // form's back plane, so later forms can be put in front (a hand over the
    // torso) or behind.
    void ellipsoid(Point centre, float rx, float ry, float depth, float base, std::uint8_t material);
    // A rounded limb from a to b with the given radius (depth = radius).
    void capsule(Point a, Point b, float radius, float base, std::uint8_t material);
    // A flat polygon facing the viewer at height `base` (a screen, a poster).
    void slab(std::span<const Point> points, float base, std::uint8_t material);

    int width() const { return m_height.width(); }
    int height() const { return m_height.height(); }
    const Field& heights() const { return m_height; }
    const Grid<Vec3>& normals() const { return m_normal; }
    const Mask& materials() const { return m_material; }

    // Lights each covered cell and paints it onto `ramps[material - 1]`;
    // empty cells and materials without a ramp are left as they are.
    void render(Canvas& canvas, std::span<const Range> ramps, Vec3 light, float ambient, Dither dither) const;

    // Cells lying behind a nearer form's edge: a 4-neighbour is higher by
    // more than `step`. Drawing these gives the inner contour lines where
    // forms overlap (an arm across the chest).
    Mask creases(float step) const;

private:
    // Keeps the sample when it is nearer than what the cell holds.
    void offer(int x, int y, float z, Vec3 normal, std::uint8_t material);

    Field m_height;
    Grid<Vec3> m_normal;
    Mask m_material;
};

}  // namespace artkit
