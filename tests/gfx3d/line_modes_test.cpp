// The line and point draw modes: the 8.8 stepper (ceilings, truncated steps,
// the undrawn end point, the stop at the screen edge, ends at the near plane),
// the three pixel rules, and the modes' walks over small meshes built here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "gfx3d/line_modes.h"
#include "gfx3d/mesh.h"
#include "gfx3d/pipeline.h"
#include "gfx3d/render_state.h"
#include "pipeline_fixture.h"

namespace gfx3d {
namespace {

using testing::kHeight;
using testing::kWidth;
using testing::PipelineFixture;
using Pixel = std::pair<int, int>;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class LineModes : public PipelineFixture {
protected:
    void SetUp() override {
        PipelineFixture::SetUp();
        use_marking_table();
    }

    // colour_table[c x 256 + old] = c: a line or point leaves its colour.
    void use_marking_table() {
        std::vector<std::uint8_t> table(kColourTableBytes);
        for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<std::uint8_t>(i >> 8);
        ASSERT_TRUE(set_colour_table(table).ok());
    }

    // Every pixel that is not 0, in drawing-independent (row, column) order.
    std::vector<Pixel> marked() const {
        std::vector<Pixel> out;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (pixel(x, y) != 0) out.emplace_back(x, y);
            }
        }
        return out;
    }

    int count_of(std::uint8_t value) const {
        int n = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) n += pixel(x, y) == value;
        }
        return n;
    }

    // Restarts the picture and the z-buffer for the next case.
    void fresh() {
        clear_picture(0);
        clear_zbuffer();
    }
};

std::vector<Pixel> sorted(std::vector<Pixel> pixels) {
    std::sort(pixels.begin(), pixels.end(), [](const Pixel& a, const Pixel& b) {
        return std::pair(a.second, a.first) < std::pair(b.second, b.first);
    });
    return pixels;
}

std::vector<Pixel> row_run(int from, int to, int row) {
    std::vector<Pixel> out;
    for (int x = std::min(from, to); x <= std::max(from, to); ++x) out.emplace_back(x, row);
    return out;
}

std::vector<Pixel> column_run(int column, int from, int to) {
    std::vector<Pixel> out;
    for (int y = from; y <= to; ++y) out.emplace_back(column, y);
    return out;
}

std::vector<Pixel> diagonal(int x, int y, int count) {
    std::vector<Pixel> out;
    for (int k = 0; k < count; ++k) out.emplace_back(x + k, y + k);
    return out;
}

// A mesh of screen vertices given directly (no transform), all visible.
Mesh points_mesh(std::uint16_t mode, const std::vector<ScreenVertex>& vertices,
                 const std::vector<std::uint16_t>& edges = {}) {
    Mesh mesh;
    create_mesh_arrays(mesh, static_cast<std::uint16_t>(vertices.size()), 0,
                       static_cast<std::uint16_t>(edges.size()));
    mesh.draw_mode = mode;
    mesh.screen_vertices = vertices;
    mesh.edges = edges;
    make_visibility(mesh);
    for (std::size_t i = 0; i < vertices.size(); ++i) set_vertex_visible(mesh, i, true);
    return mesh;
}

ScreenVertex at(float x, float y, std::uint16_t colour, float depth = 0.5f, std::uint16_t outcode = 0) {
    ScreenVertex v = testing::vertex(x, y, depth, colour);
    v.outcode = outcode;
    return v;
}

// ---------------------------------------------------------------------------
// Stepping

TEST_F(LineModes, StepsInFixedPointFromTheCeiledStartAndStopsAtTheScreenEdge) {
    struct Case {
        const char* what;
        LineEnd a, b;
        std::vector<Pixel> pixels;
    };
    const Case cases[] = {
        {"a row, end not drawn", {10, 10}, {20, 10}, row_run(10, 19, 10)},
        {"reversed", {20, 10}, {10, 10}, row_run(11, 20, 10)},
        {"fractional minor axis", {0, 0}, {2, 3}, {{0, 0}, {0, 1}, {1, 2}}},
        {"minor axis shifted, never rounded", {3, 0}, {0, 2}, {{3, 0}, {2, 0}, {1, 1}}},
        {"negative step divided toward zero", {0, 2}, {6, 0}, {{0, 2}, {1, 1}, {2, 1}, {3, 1}, {4, 0}, {5, 0}}},
        {"start ceiled", {9.2f, 10}, {12, 10}, row_run(10, 11, 10)},
        {"zero length", {5, 5}, {5, 5}, {}},
        {"starting off the left edge", {-5, 10}, {20, 10}, {}},
        {"leaving at the right edge", {310, 10}, {330, 10}, row_run(310, 319, 10)},
        {"leaving at the bottom", {5, 190}, {5, 250}, column_run(5, 190, 199)},
        // Row 199 is left as soon as y passes 199 x 256, mid-row.
        {"stops inside the last row", {200, 198}, {210, 202}, {{200, 198}, {201, 198}, {202, 198}}},
        {"ceiled start just above the screen", {7, -0.5f}, {7, 3}, column_run(7, 0, 2)},
        {"end at the near plane", {100, 100}, {kInf, 100}, row_run(100, 319, 100)},
        {"end at the near plane, diagonal", {100, 100}, {kInf, kInf}, diagonal(100, 100, 100)},
        {"huge finite end", {300, 50}, {3e9f, 50}, row_run(300, 319, 50)},
        {"start at the near plane", {kInf, 100}, {100, 100}, {}},
        {"start towards minus infinity", {-kInf, 100}, {100, 100}, {}},
        {"undefined start", {kNaN, 100}, {100, 100}, {}},
        {"undefined end runs off the left", {20, 100}, {kNaN, 100}, row_run(0, 20, 100)},
    };
    for (const Case& c : cases) {
        fresh();
        draw_line_colour_table(c.a, c.b, 9);
        EXPECT_EQ(marked(), sorted(c.pixels)) << c.what;
    }
}

TEST_F(LineModes, ColourTableLineReadsTheOldPixel) {
    std::vector<std::uint8_t> table(kColourTableBytes);
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<std::uint8_t>((i >> 8) + (i & 0xFF));
    ASSERT_TRUE(set_colour_table(table).ok());
    clear_picture(40);
    draw_line_colour_table({10, 10}, {14, 10}, 3);
    draw_line_colour_table({12, 10}, {16, 10}, 5);
    const int expected[] = {43, 43, 48, 48, 45, 45, 40};
    for (int x = 10; x <= 16; ++x) EXPECT_EQ(pixel(x, 10), expected[x - 10]) << "column " << x;
}

TEST_F(LineModes, FlatZLineNeedsANearerDepthAndStoresIt) {
    struct Case {
        const char* what;
        float second_depth;
        std::uint8_t expected;
    };
    const Case cases[] = {{"equal depth is not drawn", 0.5f, 3}, {"nearer wins", 0.6f, 5}, {"farther loses", 0.4f, 3}};
    for (const Case& c : cases) {
        fresh();
        draw_line_flat_z({10, 10, 0.5f}, {20, 10, 0.5f}, 3);
        draw_line_flat_z({10, 10, c.second_depth}, {20, 10, c.second_depth}, 5);
        for (int x = 10; x < 20; ++x) EXPECT_EQ(pixel(x, 10), c.expected) << c.what << ", column " << x;
    }
    // The depth steps along the line: 0.25 to 0.75 over ten pixels passes
    // 0.5 between the sixth and the seventh.
    fresh();
    draw_line_flat_z({10, 10, 0.25f}, {20, 10, 0.75f}, 3);
    draw_line_flat_z({10, 10, 0.5f}, {20, 10, 0.5f}, 5);
    for (int x = 10; x < 20; ++x) EXPECT_EQ(pixel(x, 10), x <= 15 ? 5 : 3) << "column " << x;
}

TEST_F(LineModes, ShadedZLineSpreadsTheDepthRangeOverTheShades) {
    set_line_depth_range(0.25f, 0.75f);
    // In a later frame too: the shade is measured without the depth stamp.
    for (int frame = 0; frame < 2; ++frame) {
        fresh();
        draw_line_shaded_z({10, 10, 0.25f}, {20, 10, 0.75f});
        EXPECT_EQ(pixel(10, 10), 0) << "frame " << frame;
        EXPECT_EQ(pixel(15, 10), 127) << "frame " << frame;
        EXPECT_EQ(pixel(19, 10), 229) << "frame " << frame;
        // A nearer shaded line wins, a farther one does not.
        draw_line_shaded_z({10, 10, 0.5f}, {20, 10, 0.5f});
        EXPECT_EQ(pixel(11, 10), 127);
        EXPECT_EQ(pixel(19, 10), 229);
        end_3d_frame();
        begin_3d_frame(picture());
    }
}

TEST_F(LineModes, EmptyDepthRangeDrawsNoShadedLines) {
    // The default range, and one set with near = far.
    fresh();
    Mesh mesh = points_mesh(2, {at(10, 10, 1), at(20, 10, 1)}, {0, 1});
    draw_mesh(mesh);
    set_line_depth_range(0.5f, 0.5f);
    draw_mesh(mesh);
    draw_line_shaded_z({10, 10, 0.25f}, {20, 10, 0.75f});
    EXPECT_EQ(count_not(0), 0);
}

TEST_F(LineModes, NothingIsDrawnOutsideA3DFrame) {
    end_3d_frame();
    Mesh lines = points_mesh(5, {at(10, 10, 1), at(20, 10, 1)});
    draw_mesh(lines);
    Mesh points = points_mesh(12, {at(50, 50, 1)});
    draw_mesh(points);
    draw_line_flat_z({10, 10, 0.5f}, {20, 10, 0.5f}, 3);
    begin_3d_frame(picture());
    EXPECT_EQ(count_not(0), 0);
}

// ---------------------------------------------------------------------------
// Line modes

TEST_F(LineModes, EdgeAndPolylineModesPickTheirColoursAndSkipEndsBehind) {
    set_line_depth_range(0.0f, 1.0f);
    // Edges 0-1 (row 10), 2-3 (row 20, first end colour 0), 4-5 (row 30, an
    // end behind the camera); the polyline also runs 1-2, 3-4 and 5-6.
    const std::vector<ScreenVertex> vertices = {
        at(10, 10, 7), at(20, 10, 8), at(10, 20, 0), at(20, 20, 4),
        at(10, 30, 6), at(20, 30, 2, -0.0f, kOutBehind), at(40, 30, 3),
    };
    const std::vector<std::uint16_t> edges = {0, 1, 2, 3, 4, 5};
    struct Case {
        std::uint16_t mode;
        int row10, row20, row30;  // the colour found along each row, 0 for none
    };
    const Case cases[] = {
        {2, 127, 127, 0},  // shaded by depth 0.5, colour 0 no matter
        {3, 7, 0, 0},
        {4, 7, 0, 0},
        {5, 7, 0, 0},  // polyline: vertex 2's colour 0 is drawn, as 0
        {6, 7, 0, 0},
    };
    for (const Case& c : cases) {
        fresh();
        Mesh mesh = points_mesh(c.mode, vertices, edges);
        draw_mesh(mesh);
        EXPECT_EQ(pixel(15, 10), c.row10) << "mode " << c.mode;
        EXPECT_EQ(pixel(15, 20), c.row20) << "mode " << c.mode;
        EXPECT_EQ(pixel(15, 30), c.row30) << "mode " << c.mode;
        EXPECT_EQ(pixel(30, 30), 0) << "mode " << c.mode << ": vertex 5 is behind";
    }
    // The polyline's own links: 1-2 in vertex 1's colour, 3-4 in vertex 3's.
    fresh();
    Mesh polyline = points_mesh(5, vertices);
    draw_mesh(polyline);
    EXPECT_EQ(pixel(20, 10), 8);
    EXPECT_EQ(pixel(20, 20), 4);
    // Drawn as colour 0 through the marking table; a table that adds shows it.
    std::vector<std::uint8_t> adding(kColourTableBytes);
    for (std::size_t i = 0; i < adding.size(); ++i) adding[i] = static_cast<std::uint8_t>((i >> 8) + (i & 0xFF) + 1);
    ASSERT_TRUE(set_colour_table(adding).ok());
    fresh();
    draw_mesh(polyline);
    EXPECT_EQ(pixel(15, 20), 1) << "mode 5 draws colour 0";
    fresh();
    polyline.draw_mode = 3;
    polyline.edges = {2, 3};
    draw_mesh(polyline);
    EXPECT_EQ(count_not(0), 0) << "mode 3 skips colour 0";
}

TEST_F(LineModes, EdgesNamingMissingVerticesAreSkipped) {
    Mesh mesh = points_mesh(3, {at(10, 10, 7), at(20, 10, 7)}, {0, 1});
    mesh.edges = {0, 9, 60000, 1, 0};  // an odd trailing index too
    draw_mesh(mesh);
    EXPECT_EQ(count_not(0), 0);
}

// ---------------------------------------------------------------------------
// Point modes

TEST_F(LineModes, PointsAreCeiledTestedAndBlendedUnlessOpaque) {
    std::vector<std::uint8_t> adding(kColourTableBytes);
    for (std::size_t i = 0; i < adding.size(); ++i) adding[i] = static_cast<std::uint8_t>((i >> 8) + (i & 0xFF));
    ASSERT_TRUE(set_colour_table(adding).ok());
    clear_picture(40);
    Mesh mesh = points_mesh(9, {
                                   at(10.2f, 10.0f, 3),                        // to (11, 10), blended
                                   at(20.0f, 10.0f, 3, 0.5f, kOutOpaquePoint), // opaque: the colour itself
                                   at(30.0f, 10.0f, 3, -0.0f, kOutBehind),     // behind: drawn anyway
                                   at(-0.5f, 10.0f, 3),                        // ceil is column 0
                                   at(319.2f, 10.0f, 3),                       // ceil is 320: off
                                   at(50.0f, 199.5f, 3),                       // ceil is 200: off
                                   at(60.0f, 10.0f, 3),                        // not visible
                                   at(kNaN, kNaN, 3),                          // undefined: off
                               });
    set_vertex_visible(mesh, 6, false);
    draw_mesh(mesh);
    EXPECT_EQ(pixel(11, 10), 43);
    EXPECT_EQ(pixel(20, 10), 3);
    EXPECT_EQ(pixel(30, 10), 43);
    EXPECT_EQ(pixel(0, 10), 43);
    EXPECT_EQ(pixel(60, 10), 40);
    EXPECT_EQ(count_not(40), 4);
}

TEST_F(LineModes, GrowingPointsShowTheGrowthCountAndBeamTheLatestFifty) {
    // 100 points along row 20, point i in colour i + 1: a point alone leaves
    // one pixel of its colour, a point with a beam to (160, 160) many more.
    std::vector<ScreenVertex> row;
    for (int i = 0; i < 100; ++i) row.push_back(at(10.0f + 3.0f * float(i), 20.0f, static_cast<std::uint16_t>(i + 1)));
    struct Case {
        std::uint16_t growth;
        int shown;       // points 0 .. shown - 1 appear
        int first_beam;  // and those from here on carry beams
    };
    const Case cases[] = {{0, 0, 0}, {3, 3, 0}, {30, 30, 0}, {50, 50, 0}, {51, 51, 1}, {120, 100, 70}, {0xFFFF, 100, 100}};
    for (const Case& c : cases) {
        fresh();
        Mesh mesh = points_mesh(10, row);
        set_growth_count(c.growth);
        draw_mesh(mesh);
        for (int i = 0; i < 100; ++i) {
            const int n = count_of(static_cast<std::uint8_t>(i + 1));
            if (i >= c.shown) {
                EXPECT_EQ(n, 0) << "growth " << c.growth << ", point " << i << " not grown yet";
            } else if (i >= c.first_beam) {
                EXPECT_GT(n, 10) << "growth " << c.growth << ", point " << i << " has a beam";
            } else {
                EXPECT_EQ(n, 1) << "growth " << c.growth << ", point " << i << " has no beam";
            }
        }
    }
    // A beam runs from the origin up to, not onto, its point.
    fresh();
    Mesh one = points_mesh(10, {at(160.0f, 100.0f, 9, 0.5f, kOutOpaquePoint)});
    set_growth_count(1);
    draw_mesh(one);
    EXPECT_EQ(marked(), column_run(160, 100, 160));
    set_growth_count(0);
}

TEST_F(LineModes, PointSpritesAreDrawnOnlyWhenTheyFitOnTheScreen) {
    struct Sprite {
        std::uint16_t mode;
        int offset, size;  // the cells, from the anchor
    };
    const Sprite sprites[] = {{11, 0, 2}, {12, 0, 3}, {13, 0, 4}, {14, 1, 6}};
    for (const Sprite& s : sprites) {
        const int left = -s.offset;                  // the leftmost anchor that fits
        const int right = kWidth - s.size - s.offset;  // the rightmost
        const int top = -s.offset;
        const int bottom = kHeight - s.size - s.offset;
        struct Place {
            const char* where;
            int x, y;
            bool drawn;
        };
        const Place places[] = {
            {"left, inside", left, 50, true},     {"left, one over", left - 1, 50, false},
            {"right, inside", right, 50, true},   {"right, one over", right + 1, 50, false},
            {"top, inside", 50, top, true},       {"top, one over", 50, top - 1, false},
            {"bottom, inside", 50, bottom, true}, {"bottom, one over", 50, bottom + 1, false},
        };
        for (const Place& p : places) {
            fresh();
            // Behind the camera makes no difference to the point modes.
            Mesh mesh = points_mesh(s.mode, {at(float(p.x), float(p.y), 20, -0.0f, kOutBehind)});
            draw_mesh(mesh);
            EXPECT_EQ(count_not(0) > 0, p.drawn) << "mode " << s.mode << ", " << p.where;
        }
    }
    // The vertex colour is the intensity: the 2 x 2 sprite's weights 1 2 / 2 2.
    fresh();
    Mesh mesh = points_mesh(11, {at(49.5f, 50.0f, 20)});
    draw_mesh(mesh);
    EXPECT_EQ(pixel(50, 50), 20);
    EXPECT_EQ(pixel(51, 50), 40);
    EXPECT_EQ(pixel(50, 51), 40);
    EXPECT_EQ(pixel(51, 51), 40);
    EXPECT_EQ(count_not(0), 4);
}

}  // namespace
}  // namespace gfx3d
