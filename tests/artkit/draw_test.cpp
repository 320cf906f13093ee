// Shapes: filled polygons cover exactly the pixels whose centres they hold,
// shapes sharing an edge never cover a pixel twice, circles and lines are
// where they should be, and drawing off the edges is clipped.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tools/artkit/draw.h"

namespace {

using namespace artkit;

// The canvas as rows of '#' (nonzero) and '.'.
std::vector<std::string> picture(const Grid<int>& grid) {
    std::vector<std::string> rows;
    for (int y = 0; y < grid.height(); ++y) {
        std::string row;
        // Each row string holds one character per x from left to right, so the expected vectors
        // below read as the picture itself, with row 0 at the top.
        for (int x = 0; x < grid.width(); ++x) row += grid.at(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// How many times each pixel was covered by `spans`.
Grid<int> coverage(int width, int height, auto&& fill) {
    // The grid starts at zero in every cell; the all-'.' result of the degenerate polygon case
    // relies on a fresh Grid<int> holding zeros.
    Grid<int> count(width, height);
    fill([&](int y, int x0, int x1) {
        // Spans are half-open: a span (y, 1, 4) counts pixels 1, 2 and 3, never pixel 4.
        for (int x = x0; x < x1; ++x) ++count.at(x, y);
    });
    return count;
}

TEST(FillPolygon, CoversExactlyThePixelCentresInside) {
    struct Case {
        const char* what;
        std::vector<Point> points;
        std::vector<std::string> expected;  // 6 x 4
    };
    // Pixel (x, y) is inside when its centre (x + 0.5, y + 0.5) is. For the triangle, the slanted
    // edge is x = 6 - 1.5y: at row 0 (y = 0.5) it is 5.25, so the centres 0.5 to 4.5 give five
    // pixels, and at row 3 (y = 3.5) it is 0.75, which leaves only pixel 0.
    const Case cases[] = {
        {"axis rectangle on pixel corners", {{1, 1}, {4, 1}, {4, 3}, {1, 3}},
         {"......", ".###..", ".###..", "......"}},
        {"rectangle through pixel centres: left/top in, right/bottom out", {{0.5f, 0.5f}, {3.5f, 0.5f}, {3.5f, 2.5f}, {0.5f, 2.5f}},
         {"###...", "###...", "......", "......"}},
        {"triangle", {{0, 0}, {6, 0}, {0, 4}}, {"#####.", "####..", "##....", "#....."}},
        {"clockwise and counter-clockwise alike", {{0, 4}, {6, 0}, {0, 0}}, {"#####.", "####..", "##....", "#....."}},
        {"clipped at every edge", {{-5, -5}, {20, -5}, {20, 20}, {-5, 20}}, {"######", "######", "######", "######"}},
        {"concave: even-odd", {{0, 0}, {6, 0}, {6, 4}, {4, 4}, {4, 1}, {2, 1}, {2, 4}, {0, 4}},
         {"######", "##..##", "##..##", "##..##"}},
        {"degenerate line covers nothing", {{0, 0}, {6, 4}, {0, 0}}, {"......", "......", "......", "......"}},
    };
    for (const Case& c : cases) {
        // A fresh grid for each case, so one case's pixels cannot show up in the next.
        Grid<int> grid(6, 4);
        fill_polygon(grid, std::span<const Point>(c.points), 1);
        EXPECT_EQ(picture(grid), c.expected) << c.what;
    }
}

TEST(FillPolygon, NeighboursSharingEdgesCoverEachPixelOnce) {
    // A fan of 7 triangles around an off-grid centre, closing into a heptagon.
    const Point centre{10.3f, 9.7f};
    std::vector<Point> rim;
    for (int i = 0; i < 7; ++i) {
        const float a = float(i) * 6.2831853f / 7;
        rim.push_back({centre.x + 8.6f * std::cos(a), centre.y + 8.1f * std::sin(a)});
    }
    const Grid<int> fan = coverage(21, 20, [&](const SpanSink& sink) {
        for (int i = 0; i < 7; ++i) {
            // The modulo closes the fan: the last triangle, i = 6, uses rim[6] and rim[0].
            const Point triangle[] = {centre, rim[static_cast<std::size_t>(i)], rim[static_cast<std::size_t>((i + 1) % 7)]};
            polygon_spans(triangle, 21, 20, sink);
        }
    });
    // The same outline filled in one call gives the coverage the fan must match pixel for pixel.
    const Grid<int> whole = coverage(21, 20, [&](const SpanSink& sink) { polygon_spans(rim, 21, 20, sink); });
    int covered = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 21; ++x) {
            EXPECT_LE(fan.at(x, y), 1) << x << ", " << y;
            EXPECT_EQ(fan.at(x, y), whole.at(x, y)) << x << ", " << y;
            covered += whole.at(x, y);
        }
    }
    // Without this, two empty fills would pass both checks above; the heptagon spans about 17 by
    // 16 pixels, so well over 150 centres fall inside.
    EXPECT_GT(covered, 150);
}

TEST(FillCircle, CoversCentresWithinTheRadius) {
    Grid<int> grid(7, 7);
    // The centre is at 3.5 and the radius is 2.5. Row 1 (centre y = 1.5, dy = 2) allows dx up to
    // 1.5, so it takes pixels 2 to 4; row 0 (dy = 3) takes none.
    fill_circle(grid, 3.5f, 3.5f, 2.5f, 1);
    EXPECT_EQ(picture(grid), (std::vector<std::string>{".......", "..###..", ".#####.", ".#####.", ".#####.", "..###..", "......."}));

    Grid<int> ellipse(9, 5);
    // Row 2 takes all nine pixels: pixel 0's centre lies exactly rx = 4 from 4.5, so a point on
    // the boundary counts as inside. Row 1 (dy = 1) allows dx up to about 2.98, so it keeps only
    // pixels 2 to 6.
    fill_ellipse(ellipse, 4.5f, 2.5f, 4.0f, 1.5f, 1);
    EXPECT_EQ(picture(ellipse), (std::vector<std::string>{".........", "..#####..", "#########", "..#####..", "........."}));
}

TEST(StrokeCircle, IsTheRimOfTheFilledDisc) {
    Grid<int> disc(15, 15), ring(15, 15);
    fill_circle(disc, 7.5f, 7.5f, 6.0f, 1);
    stroke_circle(ring, 7.5f, 7.5f, 6.0f, 1);
    for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 15; ++x) {
            // A pixel is interior when all four of its side neighbours are in the disc. The
            // fallback 0 makes neighbours beyond the grid count as outside, so the ring must be
            // exactly the disc pixels that touch the outside.
            const bool interior = disc.get(x - 1, y, 0) && disc.get(x + 1, y, 0) && disc.get(x, y - 1, 0) && disc.get(x, y + 1, 0);
            EXPECT_EQ(ring.at(x, y) != 0, disc.at(x, y) && !interior) << x << ", " << y;
        }
    }
}

TEST(DrawLine, IncludesBothEndsWithOnePixelPerStep) {
    struct Case {
        int x0, y0, x1, y1;
    };
    // The cases cover a shallow line, the same line reversed, a steep one, a single point, a
    // horizontal line and a diagonal.
    constexpr Case cases[] = {{0, 0, 9, 3}, {9, 3, 0, 0}, {2, 9, 4, 0}, {5, 5, 5, 5}, {0, 7, 9, 7}, {0, 0, 9, 9}};
    for (const Case& c : cases) {
        std::vector<std::pair<int, int>> pixels;
        line_pixels(c.x0, c.y0, c.x1, c.y1, [&](int x, int y) { pixels.emplace_back(x, y); });
        ASSERT_FALSE(pixels.empty());
        EXPECT_EQ(pixels.front(), std::make_pair(c.x0, c.y0));
        EXPECT_EQ(pixels.back(), std::make_pair(c.x1, c.y1));
        // One pixel per step along the longer axis: (0, 0) to (9, 3) gives 10 pixels, and (5, 5)
        // to (5, 5) gives 1.
        EXPECT_EQ(int(pixels.size()), std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0)) + 1);
        for (std::size_t i = 1; i < pixels.size(); ++i) {  // 8-connected, no doubles
            EXPECT_LE(std::abs(pixels[i].first - pixels[i - 1].first), 1);
            EXPECT_LE(std::abs(pixels[i].second - pixels[i - 1].second), 1);
            EXPECT_NE(pixels[i], pixels[i - 1]);
        }
    }
    Grid<int> grid(4, 4);
    // The line runs from x = -10 to 10, but only x = 0 to 3 of row 1 may be written.
    draw_line(grid, -10, 1, 10, 1, 1);  // clipped, no write outside
    EXPECT_EQ(picture(grid), (std::vector<std::string>{"....", "####", "....", "...."}));
}

TEST(Gradient, LinearAndRadialPositionsAtPixelCentres) {
    Field linear(4, 1);
    linear_gradient(linear, {0.5f, 0}, {3.5f, 0});
    EXPECT_FLOAT_EQ(linear.at(0, 0), 0.0f);
    // Positions are taken at pixel centres: pixel 1's centre 1.5 lies 1 of the 3 units from 0.5 to
    // 3.5.
    EXPECT_FLOAT_EQ(linear.at(1, 0), 1.0f / 3);
    EXPECT_FLOAT_EQ(linear.at(3, 0), 1.0f);

    Field radial(9, 9);
    radial_gradient(radial, {4.5f, 4.5f}, 4.0f);
    EXPECT_FLOAT_EQ(radial.at(4, 4), 0.0f);
    // The centre of pixel (6, 4) is 6.5, which is 2 from 4.5, or half of the radius 4.
    EXPECT_FLOAT_EQ(radial.at(6, 4), 0.5f);
    // The centre of pixel (0, 0) is about 5.66 from the middle, beyond the radius, and the value
    // stops at 1.
    EXPECT_FLOAT_EQ(radial.at(0, 0), 1.0f);
}

TEST(Paste, LeavesOutTheKeyAndClips) {
    Grid<int> target(3, 2, 5);
    Grid<int> sprite(2, 2, 0);
    sprite.at(1, 0) = 7;
    sprite.at(0, 1) = 8;
    // The sprite's left column lands on target column 2, so (2, 1) receives the sprite's (0, 1);
    // its right column would be column 3, past the 3-wide target.
    paste(target, sprite, 2, 0, 0);
    EXPECT_EQ(target.at(2, 0), 5);  // key
    EXPECT_EQ(target.at(2, 1), 8);
    // The 2×1 region from (2, 1) reaches column 3, which is off the target, and that cell takes
    // the fill value -1.
    EXPECT_EQ(crop(target, 2, 1, 2, 1, -1).at(1, 0), -1);
}

}  // namespace
