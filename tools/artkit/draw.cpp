// Span and line walkers behind the drawing templates, and gradient fields.
#include "tools/artkit/draw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace artkit {

namespace {

// Pixel x spans [x, x + 1), and its centre is at x + 0.5.
constexpr float kPixelCentre = 0.5f;

// First pixel whose centre is at or right of v.
int first_centre_at_or_after(float v) { return static_cast<int>(std::ceil(v - kPixelCentre)); }

}  // namespace

// Uses floor, not truncation, so -0.5 falls in pixel -1.
int pixel_of(float v) { return static_cast<int>(std::floor(v)); }

void polygon_spans(std::span<const Point> points, int width, int height, const SpanSink& span) {
    // Fewer than three points enclose nothing.
    if (points.size() < 3) return;
    float top = points[0].y, bottom = points[0].y;
    for (const Point& p : points) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    const int y_begin = std::max(first_centre_at_or_after(top), 0);
    // These are rows whose centres lie in [top, bottom). Example: top 0 and bottom 3 give rows 0,
    // 1 and 2 (centres 0.5 to 2.5).
    const int y_end = std::min(first_centre_at_or_after(bottom), height);
    std::vector<float> crossings;
    for (int y = y_begin; y < y_end; ++y) {
        const float cy = float(y) + kPixelCentre;
        crossings.clear();
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Point a = points[i], b = points[(i + 1) % points.size()];
            // Half-open in y: an edge counts for rows with a.y <= cy < b.y (or
            // the reverse), so a vertex shared by two edges is met once and
            // horizontal edges never.
            if ((a.y <= cy && cy < b.y) || (b.y <= cy && cy < a.y)) {
                // The half-open test above guarantees that b.y differs from a.y, so this never
                // divides by zero.
                crossings.push_back(a.x + (cy - a.y) * (b.x - a.x) / (b.y - a.y));
            }
        }
        std::sort(crossings.begin(), crossings.end());
        // Sorted crossings taken in pairs give the even-odd rule: each pair bounds an inside run.
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            // Centres in [left, right): a centre on the left edge is inside.
            const int x0 = std::max(first_centre_at_or_after(crossings[i]), 0);
            const int x1 = std::min(first_centre_at_or_after(crossings[i + 1]), width);
            if (x0 < x1) span(y, x0, x1);
        }
    }
}

void ellipse_spans(float cx, float cy, float rx, float ry, int width, int height, const SpanSink& span) {
    // A zero or negative radius draws nothing.
    if (rx <= 0 || ry <= 0) return;
    const int y_begin = std::max(first_centre_at_or_after(cy - ry), 0);
    // The last row is inclusive. Example: cy 2 and ry 1 give rows 1 and 2, whose centres 1.5 and
    // 2.5 both lie inside.
    const int y_end = std::min(pixel_of(cy + ry - kPixelCentre) + 1, height);
    for (int y = y_begin; y < y_end; ++y) {
        const float dy = (float(y) + kPixelCentre - cy) / ry;
        const float reach = 1.0f - dy * dy;
        // A guard for rounding at the top and bottom rows.
        if (reach < 0) continue;
        const float half = rx * std::sqrt(reach);
        // Centres within [cx - half, cx + half], both ends included.
        const int x0 = std::max(first_centre_at_or_after(cx - half), 0);
        // The inclusive right end plus one becomes the exclusive end that span expects.
        const int x1 = std::min(pixel_of(cx + half - kPixelCentre) + 1, width);
        if (x0 < x1) span(y, x0, x1);
    }
}

void line_pixels(int x0, int y0, int x1, int y1, const std::function<void(int x, int y)>& pixel) {
    // dy is kept negative, so error starts at dx - |dy|. When both tests below pass in one turn,
    // the step is diagonal.
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        pixel(x0, y0);
        // The end pixel is emitted before this test, so a line whose two ends are equal draws
        // exactly one pixel.
        if (x0 == x1 && y0 == y1) return;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

void linear_gradient(Field& field, Point from, Point to) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float length2 = dx * dx + dy * dy;
    for (int y = 0; y < field.height(); ++y) {
        for (int x = 0; x < field.width(); ++x) {
            const float px = float(x) + kPixelCentre - from.x, py = float(y) + kPixelCentre - from.y;
            // This is the projection onto the from-to segment over its squared length. Example:
            // from (0,0) to (10,0), pixel 4 with centre 4.5 gives 0.45. If from equals to, every
            // cell gets 0.
            const float t = length2 > 0 ? (px * dx + py * dy) / length2 : 0.0f;
            field.at(x, y) = std::clamp(t, 0.0f, 1.0f);
        }
    }
}

void radial_gradient(Field& field, Point centre, float radius) {
    for (int y = 0; y < field.height(); ++y) {
        for (int x = 0; x < field.width(); ++x) {
            const float px = float(x) + kPixelCentre - centre.x, py = float(y) + kPixelCentre - centre.y;
            // A radius of zero or less makes every cell 1. A distance is never negative, so only
            // the top needs clamping.
            const float t = radius > 0 ? std::sqrt(px * px + py * py) / radius : 1.0f;
            field.at(x, y) = std::min(t, 1.0f);
        }
    }
}

}  // namespace artkit
