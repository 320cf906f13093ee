// Lines: the colour line's 16.16 stepping (last point left out, colours
// interpolated) and the error-term line's late minor-axis steps, both
// clipped to the screen without losing the pixels that are on it.
#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "draw_fixture.h"
#include "gfx2d/line.h"

namespace {

using draw_test::GuardedScreen;
// Checks two line drawers against expectations on a GuardedScreen filled with kBackground. drawn()
// reads back every changed pixel row by row, and sort_by_memory_order() puts computed or
// hand-listed points into that same order, so the lists compare with ==. The colour line is
// checked against colour_line_on_screen(), which replays the stepping with no clipping and keeps
// only on-screen results. The error-term line is checked against point lists built by solid(), and
// against pixel-count and connectivity rules. Each draw gets a fresh screen, and the tables with
// off-screen ends also require guards_intact().
constexpr std::uint8_t kBackground = 0xEE;

// The colour is an int so it can hold any byte read back; the defaulted == compares all three
// fields, which EXPECT_EQ on vectors relies on.
struct Pixel {
    int x;
    int y;
    int colour;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

// Every pixel that differs from the background, in memory order.
std::vector<Pixel> drawn(const GuardedScreen& screen) {
    std::vector<Pixel> pixels;
    for (int y = 0; y < draw_test::kHeight; ++y) {
        for (int x = 0; x < draw_test::kWidth; ++x) {
            // Only values that differ from kBackground are reported, so a pixel written in the
            // background value cannot be seen by any test here.
            if (screen.at(x, y) != kBackground) pixels.push_back({x, y, screen.at(x, y)});
        }
    }
    return pixels;
}

// Sorts by y and then x, the order drawn() produces.
void sort_by_memory_order(std::vector<Pixel>& pixels) {
    std::sort(pixels.begin(), pixels.end(), [](const Pixel& a, const Pixel& b) {
        return std::pair(a.y, a.x) < std::pair(b.y, b.x);
    });
}

// ---------------------------------------------------------------------------
// Colour line

// The described stepping on an unbounded plane, keeping what lands on the
// screen: n pixels, 16.16 steps truncated toward zero, arithmetic shifts.
std::vector<Pixel> colour_line_on_screen(long long x0, long long y0, long long c0, long long x1, long long y1,
                                         long long c1) {
    // n is the step count: the longer span, but at least 1 so that a zero-length line still gives
    // its start pixel. Steps run from i = 0 to n - 1, so the end point is left out. For (10, 10,
    // 0) to (20, 10, 100): n = 10, dx = 65536 and dc = 655360, giving x = 10..19 with colour 10 *
    // i.
    const long long n = std::max({std::llabs(x1 - x0), std::llabs(y1 - y0), 1LL});
    // Integer division truncates toward zero for negative spans too. long long keeps a span of
    // 2000000 times 65536 from overflowing.
    const long long dx = (x1 - x0) * 65536 / n;
    const long long dy = (y1 - y0) * 65536 / n;
    const long long dc = (c1 - c0) * 65536 / n;
    std::vector<Pixel> pixels;
    for (long long i = 0; i < n; ++i) {
        // >> on a negative long long is an arithmetic shift, so positions floor: -1.5 in 16.16 is
        // -98304, which shifts to -2.
        const long long x = (x0 * 65536 + i * dx) >> 16;
        const long long y = (y0 * 65536 + i * dy) >> 16;
        if (draw_test::on_screen(x, y)) {
            // Only the low 8 bits are kept. From 250 to 300 over 10 steps, dc = 327680, so i = 2
            // gives 260, which is stored as 4.
            const int colour = static_cast<int>(((c0 * 65536 + i * dc) >> 16) & 0xFF);
            pixels.push_back({static_cast<int>(x), static_cast<int>(y), colour});
        }
    }
    sort_by_memory_order(pixels);
    return pixels;
}

std::string describe(int x0, int y0, int x1, int y1) {
    char text[64];
    std::snprintf(text, sizeof text, "(%d, %d) to (%d, %d)", x0, y0, x1, y1);
    return text;
}

// (20, 10) itself stays background.
TEST(ColourLine, InterpolatesAndLeavesTheEndPointOut) {
    GuardedScreen screen(kBackground);
    gfx2d::draw_colour_line(10, 10, 0, 20, 10, 100, screen.screen());
    std::vector<Pixel> want;
    for (int i = 0; i < 10; ++i) want.push_back({10 + i, 10, 10 * i});
    EXPECT_EQ(drawn(screen), want);
}

// With n = 1, only i = 0 runs, so the end colour 99 never appears.
TEST(ColourLine, ZeroLengthDrawsItsOnePixel) {
    GuardedScreen screen(kBackground);
    gfx2d::draw_colour_line(5, 6, 42, 5, 6, 99, screen.screen());
    EXPECT_EQ(drawn(screen), (std::vector<Pixel>{{5, 6, 42}}));
}

struct LineCase {
    int x0, y0, c0, x1, y1, c1;
    const char* what;
};

TEST(ColourLine, KeepsTheDescribedPixelsThatAreOnScreen) {
    const LineCase cases[] = {
        {0, 0, 0, 319, 199, 255, "corner to corner"},
        {319, 0, 200, 0, 199, 10, "the other diagonal, colours falling"},
        {50, 20, 30, 53, 190, 90, "steep"},
        {300, 100, 0, 10, 97, 255, "shallow, right to left"},
        {100, 100, 250, 110, 100, 300, "colours past 255 keep their low 8 bits"},
        {-40, 50, 0, 60, 70, 100, "starts off the left edge"},
        {160, 100, 0, 500, 120, 255, "ends off the right edge"},
        {10, -1000000, 0, 10, 1000000, 255, "a column far longer than the screen"},
        {150, 150, 0, 2000, 2500, 255, "leaves through the bottom-right"},
        {-10, -10, 0, 400, 300, 255, "every coordinate off: nothing"},
        {-5, 250, 0, 330, -20, 255, "crossing, every coordinate off: nothing"},
        {-3000000, 10, 0, 100, 12, 255, "from far off the left"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        GuardedScreen screen(kBackground);
        gfx2d::draw_colour_line(c.x0, c.y0, c.c0, c.x1, c.y1, c.c1, screen.screen());
        EXPECT_TRUE(screen.guards_intact());
        std::vector<Pixel> want = colour_line_on_screen(c.x0, c.y0, c.c0, c.x1, c.y1, c.c1);
        // When every coordinate of both ends is outside 0..319 or 0..199, nothing is expected,
        // even where the described line would cross the screen, as in the crossing case.
        const bool all_off = (c.x0 < 0 || c.x0 >= 320) && (c.x1 < 0 || c.x1 >= 320) && (c.y0 < 0 || c.y0 >= 200) &&
                             (c.y1 < 0 || c.y1 >= 200);
        if (all_off) want.clear();
        // A pixel drawn in the background colour cannot be told apart.
        std::erase_if(want, [](const Pixel& p) { return p.colour == kBackground; });
        EXPECT_EQ(drawn(screen), want);
    }
}

// ---------------------------------------------------------------------------
// Error-term line

std::vector<Pixel> solid(std::vector<std::pair<int, int>> points, int colour) {
    std::vector<Pixel> pixels;
    for (const auto& [x, y] : points) pixels.push_back({x, y, colour});
    // Sorting lets the tables list points in any order.
    sort_by_memory_order(pixels);
    return pixels;
}

// Both ends are drawn. For (0, 0) to (10, 2), y moves to 1 only at x = 5, where the exact line
// reaches 1.0, and not at x = 3, where rounding 0.6 would move it. The steep case does the same on
// x. Reversed ends give the same pixels as forward ones, and off-screen ends lose only their
// off-screen part: (-5, 0) to (5, 0) keeps x = 0..5.
TEST(Line, TakesItsMinorStepsLate) {
    struct Case {
        int x0, y0, x1, y1;
        std::vector<std::pair<int, int>> points;
    };
    const Case cases[] = {
        {0, 0, 10, 2, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 2}}},
        {0, 0, 2, 10, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}, {1, 9}, {2, 10}}},
        {7, 3, 7, 3, {{7, 3}}},
        {5, 9, 1, 9, {{1, 9}, {2, 9}, {3, 9}, {4, 9}, {5, 9}}},
        {3, 3, 0, 0, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {-5, 0, 5, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}},
        {317, 198, 322, 203, {{317, 198}, {318, 199}}},
        {-20, -20, -1, 300, {}},
        {400, 5, 330, 7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.x0, c.y0, c.x1, c.y1));
        GuardedScreen screen(kBackground);
        gfx2d::draw_line(c.x0, c.y0, c.x1, c.y1, 9, screen.screen());
        EXPECT_TRUE(screen.guards_intact());
        EXPECT_EQ(drawn(screen), solid(c.points, 9));
    }
}

TEST(Line, JoinsBothEndsWithOneConnectedPixelPerMajorStep) {
    const std::pair<std::pair<int, int>, std::pair<int, int>> lines[] = {
        {{0, 0}, {319, 199}}, {{319, 0}, {0, 199}}, {{160, 100}, {161, 0}}, {{5, 190}, {300, 185}},
        {{200, 3}, {17, 150}}, {{33, 44}, {34, 44}}, {{100, 199}, {0, 0}},  {{8, 8}, {9, 190}},
    };
    for (const auto& [from, to] : lines) {
        const auto [x0, y0] = from;
        const auto [x1, y1] = to;
        SCOPED_TRACE(describe(x0, y0, x1, y1));
        GuardedScreen screen(kBackground);
        gfx2d::draw_line(x0, y0, x1, y1, 1, screen.screen());
        const std::vector<Pixel> pixels = drawn(screen);
        // One pixel for each major coordinate, including both ends: (33, 44) to (34, 44) gives 2.
        EXPECT_EQ(pixels.size(), static_cast<std::size_t>(std::max(std::abs(x1 - x0), std::abs(y1 - y0)) + 1));
        EXPECT_EQ(screen.at(x0, y0), 1);
        EXPECT_EQ(screen.at(x1, y1), 1);
        // Walk the major axis: each step moves the other coordinate by at
        // most one.
        const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
        std::vector<std::pair<int, int>> along;
        for (const Pixel& p : pixels) along.push_back(steep ? std::pair(p.y, p.x) : std::pair(p.x, p.y));
        std::sort(along.begin(), along.end());
        for (std::size_t i = 1; i < along.size(); ++i) {
            EXPECT_EQ(along[i].first, along[i - 1].first + 1);
            EXPECT_LE(std::abs(along[i].second - along[i - 1].second), 1);
        }
    }
}

}  // namespace

namespace {

// Each expected run is a straight sequence. For example, "out through the right edge" keeps i =
// 100..319 at y = 100, and "in through the top" keeps (5, 0) through (5, 150).
TEST(Line, KeepsTheOnScreenPartOfLinesThatReachFarOff) {
    struct Case {
        int x0, y0, x1, y1;
        int first, last;  // the run of pixels kept, along the major axis
        int dx, dy;       // (x, y) = (bx + dx * i, by + dy * i) for i = first .. last
        int bx, by;
    };
    const Case cases[] = {
        {100, 100, 100000, 100, 100, 319, 1, 0, 0, 100},    // out through the right edge
        {-300, 50, 10, 50, 0, 10, 1, 0, 0, 50},             // in through the left edge
        {5, -70000, 5, 150, 0, 150, 0, 1, 5, 0},            // in through the top
        {-50, -50, 400, 400, 0, 199, 1, 1, 0, 0},           // corner to corner, both ends off
        {319, 0, -1000000, 1000000, 0, 199, -1, 1, 319, 0}, // out through the bottom
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.x0, c.y0, c.x1, c.y1));
        GuardedScreen screen(kBackground);
        gfx2d::draw_line(c.x0, c.y0, c.x1, c.y1, 4, screen.screen());
        std::vector<std::pair<int, int>> points;
        for (int i = c.first; i <= c.last; ++i) points.push_back({c.bx + c.dx * i, c.by + c.dy * i});
        EXPECT_TRUE(screen.guards_intact());
        EXPECT_EQ(drawn(screen), solid(points, 4));
    }
}

// 5 - (-2000000000) still fits in an int. The second line runs from row 100 toward INT_MAX and
// must end at the last row.
TEST(Line, AnEndFarOffTheScreenCostsNoLongWalk) {
    // An end projected from right at the eye: billions of steps long. Its
    // visible part is drawn from a cut segment, within a pixel of the line.
    GuardedScreen screen(kBackground);
    gfx2d::draw_line(-2000000000, 5, 5, 5, 1, screen.screen());
    EXPECT_TRUE(screen.guards_intact());
    std::vector<std::pair<int, int>> expected;
    for (int x = 0; x <= 5; ++x) expected.push_back({x, 5});
    EXPECT_EQ(drawn(screen), solid(expected, 1));

    GuardedScreen steep(kBackground);
    gfx2d::draw_line(160, 100, 160, 2147483647, 1, steep.screen());
    EXPECT_TRUE(steep.guards_intact());
    EXPECT_EQ(drawn(steep).size(), 100u);  // rows 100 to 199
}

}  // namespace
