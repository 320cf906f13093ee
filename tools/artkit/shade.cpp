// Outlines and height-field lighting.
#include "tools/artkit/shade.h"

#include <algorithm>
#include <cmath>

namespace artkit {

namespace {

struct Step {
    int dx;
    int dy;
};
// Orthogonal neighbours first, so an outline cell prefers the form it
// touches edge to edge.
constexpr Step kNeighbours[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
// The first four entries of kNeighbours are the orthogonal ones, so cutting the list at this count
// leaves out the diagonals.
constexpr int kOrthogonal = 4;
constexpr float kUnmasked = -1.0f;

}  // namespace

Vec3 normalise(Vec3 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0 ? Vec3{v.x / length, v.y / length, v.z / length} : v;
}

void TintTable::set(Range form, std::uint8_t outline) {
    for (int i = 0; i < form.count; ++i) m_colour[form.index(i)] = outline;
}

void outline(Canvas& canvas, const TintTable& tint, const OutlineStyle& style) {
    // Reading from the copy stops new outline cells from counting as forms, which would otherwise
    // thicken the line as the scan goes on.
    const Canvas source = canvas;  // decide from the forms alone, not from outline just drawn
    const int neighbours = style.corners ? int(std::size(kNeighbours)) : kOrthogonal;
    std::array<float, 2> light{};
    if (style.light) {
        const float length = std::hypot((*style.light)[0], (*style.light)[1]);
        // Only the light's 2D direction is used. A zero-length light stays {0, 0}, so every side
        // scores 0 and falls back to the tint unless `facing` is negative.
        if (length > 0) light = {(*style.light)[0] / length, (*style.light)[1] / length};
    }
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            if (source.at(x, y) != style.background) continue;
            for (int n = 0; n < neighbours; ++n) {
                const Step step = kNeighbours[n];
                const int fx = x + step.dx, fy = y + step.dy;
                if (!source.contains(fx, fy) || source.at(fx, fy) == style.background) continue;
                // This cell lies on the form's side pointing back along -step.
                const float side = (-float(step.dx) * light[0] - float(step.dy) * light[1]) /
                                   std::hypot(float(step.dx), float(step.dy));
                if (style.light && side > style.facing) {
                    // With `lit` empty the cell stays background, leaving a gap in the outline on
                    // the lit side.
                    if (style.lit) canvas.at(x, y) = *style.lit;
                } else {
                    canvas.at(x, y) = tint[source.at(fx, fy)];
                }
                // Only the first form neighbour found decides the cell, even when it left the cell
                // unoutlined.
                break;
            }
        }
    }
}

Grid<Vec3> normals_from_heights(const Field& heights, float relief) {
    Grid<Vec3> normals(heights.width(), heights.height());
    for (int y = 0; y < heights.height(); ++y) {
        for (int x = 0; x < heights.width(); ++x) {
            // Edges repeat their own height, so the border reads as flat.
            const float here = heights.at(x, y);
            // Half the difference of the two neighbours, scaled; for example, left 2, right 6 and
            // relief 1 give dx 2 and the normal (-2, 0, 1) / sqrt(5), tilted toward the lower
            // side.
            const float dx = (heights.get(x + 1, y, here) - heights.get(x - 1, y, here)) * 0.5f * relief;
            const float dy = (heights.get(x, y + 1, here) - heights.get(x, y - 1, here)) * 0.5f * relief;
            normals.at(x, y) = normalise({-dx, -dy, 1.0f});
        }
    }
    return normals;
}

Field lambert(const Grid<Vec3>& normals, Vec3 light, float ambient) {
    const Vec3 l = normalise(light);
    Field result(normals.width(), normals.height());
    for (int y = 0; y < normals.height(); ++y) {
        for (int x = 0; x < normals.width(); ++x) {
            const Vec3 n = normals.at(x, y);
            const float cosine = std::max(0.0f, n.x * l.x + n.y * l.y + n.z * l.z);
            // Back-facing normals clamp to 0 and get ambient alone; for example, ambient 0.3 and
            // cosine 0.5 give 0.65. The outer clamp keeps an ambient outside 0..1 from leaving
            // that range.
            result.at(x, y) = std::clamp(ambient + (1.0f - ambient) * cosine, 0.0f, 1.0f);
        }
    }
    return result;
}

int remove_orphans(Canvas& canvas, const Mask* only) {
    // Working from the copy means a replaced pixel cannot make a neighbour count as an orphan in
    // the same pass.
    const Canvas source = canvas;  // judge against the picture as it was
    int changed = 0;
    for (int y = 1; y + 1 < source.height(); ++y) {
        for (int x = 1; x + 1 < source.width(); ++x) {
            if (only && !only->get(x, y, 0)) continue;
            const std::uint8_t around = source.at(x - 1, y);
            // A cell changes only when its left neighbour differs from it and matches the other
            // three.
            if (around == source.at(x, y) || around != source.at(x + 1, y) || around != source.at(x, y - 1) ||
                around != source.at(x, y + 1)) {
                continue;
            }
            canvas.at(x, y) = around;
            ++changed;
        }
    }
    return changed;
}

void mask_field(Field& field, const Mask& mask) {
    for (int y = 0; y < field.height(); ++y) {
        for (int x = 0; x < field.width(); ++x) {
            // Cells outside the mask's extent read as 0 and are cleared as well.
            if (!mask.get(x, y, 0)) field.at(x, y) = kUnmasked;
        }
    }
}

}  // namespace artkit
