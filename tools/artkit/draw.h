// Shapes on any grid (indexed canvas, RGB canvas, float field, mask): lines,
// filled polygons, circles and ellipses, rectangles, and gradient fields.
//
// Coverage rule for filled shapes: a pixel (x, y) is covered when its centre
// (x + 0.5, y + 0.5) lies inside the shape; a centre exactly on a left or top
// polygon edge is inside, on a right or bottom edge outside. So polygons that
// share an edge cover each pixel of the seam once, and the rectangle polygon
// (0, 0) (4, 0) (4, 3) (0, 3) covers exactly the 4 x 3 pixels from (0, 0).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>

#include "tools/artkit/grid.h"  // Grid, Field

namespace artkit {

struct Point {
    float x = 0;
    float y = 0;
};

// The pixel holding coordinate v (floor).
int pixel_of(float v);

// Calls `span(y, x_begin, x_end)` for each covered run of pixels of a row,
// x_end exclusive, clipped to width x height. Even-odd rule.
using SpanSink = std::function<void(int y, int x_begin, int x_end)>;
void polygon_spans(std::span<const Point> points, int width, int height, const SpanSink& span);
// Pixels whose centre lies in the ellipse around (cx, cy) with radii rx, ry.
void ellipse_spans(float cx, float cy, float rx, float ry, int width, int height, const SpanSink& span);

// Calls `pixel(x, y)` for each pixel of the line from (x0, y0) to (x1, y1),
// both ends included, one pixel per step along the longer axis (Bresenham).
void line_pixels(int x0, int y0, int x1, int y1, const std::function<void(int x, int y)>& pixel);

// A span sink that fills each span of `grid` with `value`.
template <typename T>
SpanSink span_filler(Grid<T>& grid, const T& value) {
    return [&grid, &value](int y, int x0, int x1) {
        for (int x = x0; x < x1; ++x) grid.at(x, y) = value;
    };
}

template <typename T>
void fill_polygon(Grid<T>& grid, std::span<const Point> points, const T& value) {
    polygon_spans(points, grid.width(), grid.height(), span_filler(grid, value));
}

template <typename T>
void fill_ellipse(Grid<T>& grid, float cx, float cy, float rx, float ry, const T& value) {
    ellipse_spans(cx, cy, rx, ry, grid.width(), grid.height(), span_filler(grid, value));
}

template <typename T>
void fill_circle(Grid<T>& grid, float cx, float cy, float r, const T& value) {
    fill_ellipse(grid, cx, cy, r, r, value);
}

// The 1-pixel rim of the filled ellipse: its pixels with a 4-neighbour
// outside it. Reads as a clean ring with no gaps or doubled corners.
template <typename T>
void stroke_ellipse(Grid<T>& grid, float cx, float cy, float rx, float ry, const T& value) {
    Mask inside(grid.width() + 2, grid.height() + 2);
    const std::uint8_t in = 1;
    ellipse_spans(cx + 1, cy + 1, rx, ry, inside.width(), inside.height(), span_filler(inside, in));
    for (int y = 1; y + 1 < inside.height(); ++y) {
        for (int x = 1; x + 1 < inside.width(); ++x) {
            if (inside.at(x, y) && !(inside.at(x - 1, y) && inside.at(x + 1, y) && inside.at(x, y - 1) && inside.at(x, y + 1))) {
                grid.at(x - 1, y - 1) = value;
            }
        }
    }
}

template <typename T>
void stroke_circle(Grid<T>& grid, float cx, float cy, float r, const T& value) {
    stroke_ellipse(grid, cx, cy, r, r, value);
}

template <typename T>
void fill_rect(Grid<T>& grid, int x, int y, int width, int height, const T& value) {
    for (int row = std::max(y, 0); row < std::min(y + height, grid.height()); ++row) {
        for (int col = std::max(x, 0); col < std::min(x + width, grid.width()); ++col) grid.at(col, row) = value;
    }
}

template <typename T>
void draw_line(Grid<T>& grid, int x0, int y0, int x1, int y1, const T& value) {
    line_pixels(x0, y0, x1, y1, [&](int x, int y) { grid.plot(x, y, value); });
}

// Lines through the points in turn, each vertex at the pixel holding it;
// `closed` joins the last point back to the first.
template <typename T>
void draw_polyline(Grid<T>& grid, std::span<const Point> points, bool closed, const T& value) {
    const std::size_t n = points.size();
    for (std::size_t i = 0; i + 1 < n + (closed && n > 2 ? 1 : 0); ++i) {
        const Point a = points[i], b = points[(i + 1) % n];
        draw_line(grid, pixel_of(a.x), pixel_of(a.y), pixel_of(b.x), pixel_of(b.y), value);
    }
}

// Gradient fields: each cell gets a position 0..1 measured at its centre.
// Linear: 0 at `from`, 1 at `to`, constant across; clamped beyond the ends.
void linear_gradient(Field& field, Point from, Point to);
// Radial: 0 at the centre, 1 at `radius` and beyond.
void radial_gradient(Field& field, Point centre, float radius);

// Copies `source` onto `target` with its top-left at (x, y), leaving out
// cells equal to `key`; clipped at the target's edges.
template <typename T>
void paste(Grid<T>& target, const Grid<T>& source, int x, int y, const T& key) {
    for (int sy = 0; sy < source.height(); ++sy) {
        for (int sx = 0; sx < source.width(); ++sx) {
            if (!(source.at(sx, sy) == key)) target.plot(x + sx, y + sy, source.at(sx, sy));
        }
    }
}

// The cells of `source` from (x, y), width x height; cells outside `source`
// come out as `outside`.
template <typename T>
Grid<T> crop(const Grid<T>& source, int x, int y, int width, int height, const T& outside = T{}) {
    Grid<T> part(width, height);
    for (int row = 0; row < part.height(); ++row) {
        for (int col = 0; col < part.width(); ++col) part.at(col, row) = source.get(x + col, y + row, outside);
    }
    return part;
}

// The grid mirrored left to right (a sprite facing the other way).
template <typename T>
Grid<T> mirror_x(const Grid<T>& source) {
    Grid<T> mirrored(source.width(), source.height());
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) mirrored.at(source.width() - 1 - x, y) = source.at(x, y);
    }
    return mirrored;
}

// Each cell repeated `factor` x `factor` times (chunky pixels, no filtering).
template <typename T>
Grid<T> scale_up(const Grid<T>& source, int factor) {
    factor = std::max(factor, 1);
    Grid<T> scaled(source.width() * factor, source.height() * factor);
    for (int y = 0; y < scaled.height(); ++y) {
        for (int x = 0; x < scaled.width(); ++x) scaled.at(x, y) = source.at(x / factor, y / factor);
    }
    return scaled;
}

}  // namespace artkit
