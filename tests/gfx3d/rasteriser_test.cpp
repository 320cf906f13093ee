// The triangle fills: the fill convention over shared edges, rejections,
// clipping at every screen edge, fixed-point stepping and wrap-around, the
// cull sign, the depth rules, the mask switch and hostile coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "gfx3d/pipeline.h"
#include "gfx3d/rasteriser.h"
#include "gfx3d/render_state.h"
#include "pipeline_fixture.h"

namespace gfx3d {
namespace {

using testing::kHeight;
using testing::kWidth;
using testing::PipelineFixture;
using testing::vertex;

using Fill = void (*)(const ScreenVertex&, const ScreenVertex&, const ScreenVertex&);

// Pairs each vertex with its own u and v as the coordinates for the second texture, so the dual
// fill samples both slots at the same point.
void draw_dual(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) {
    draw_triangle_dual_texture_z({a, {a.u, a.v}}, {b, {b.u, b.v}}, {c, {c.u, c.v}});
}

// One fill function and how its depth test behaves, so a single test loop can cover all six fills.
struct Variant {
    const char* name;
    Fill fill;
    // Whether the fill compares against the z-buffer; only these variants are run through
    // DepthTestsKeepTheNearerPixel.
    bool depth_tested;
    // When true, an equal depth does not replace the stored pixel; a larger depth value always
    // replaces it, as DepthTestsKeepTheNearerPixel expects.
    bool strictly_nearer;  // a pixel of equal depth is kept
};

// Tests pick variants by position (index 5 is flat_z), so reordering this table changes which fill
// those tests use.
constexpr Variant kVariants[] = {
    {"gouraud_z", draw_triangle_gouraud_z, true, true},
    {"texture", draw_triangle_texture, false, false},
    {"texture_shade", draw_triangle_texture_shade, false, false},
    {"texture_z", draw_triangle_texture_z, true, false},
    {"dual_texture_z", draw_dual, true, false},
    {"flat_z", draw_triangle_flat_z, true, false},
};

// Fixture whose draw() stamps one chosen colour onto every vertex, so all variants write the same
// pixel value and coverage can be summed.
class Rasteriser : public PipelineFixture {
protected:
    // Makes every variant paint `colour`: both slots and the colour table hold
    // it everywhere, it is the fill colour, and the vertices carry it.
    void paint_with(std::uint8_t colour) {
        // Both texture slots are filled so that a textured fill paints the colour whichever slot
        // it reads.
        fill_slot(TextureSlot::Zero, colour);
        fill_slot(TextureSlot::One, colour);
        const std::vector<std::uint8_t> table(kColourTableBytes, colour);
        // Checked because a refused table would leave the shaded and dual variants painting
        // something else.
        ASSERT_TRUE(set_colour_table(table).ok());
        set_fill_colour(colour);
        // Kept for draw(), which copies it onto each vertex for the gouraud fill.
        m_colour = colour;
    }

    // Takes the vertices by value, so the caller's vertices keep their colour.
    void draw(const Variant& variant, ScreenVertex a, ScreenVertex b, ScreenVertex c) {
        for (ScreenVertex* v : {&a, &b, &c}) v->colour = m_colour;
        variant.fill(a, b, c);
    }

private:
    // The colour stamped onto vertices by draw(); it starts at 0 until paint_with is called.
    std::uint16_t m_colour = 0;
};

// ---------------------------------------------------------------------------
// Coverage

struct Fan {
    // Label printed in failure messages.
    const char* what;
    float left, top, right, bottom;  // the rectangle the fan covers
    // The shared apex of every triangle in the fan; it is deliberately off-grid so that the inner
    // edges cross pixel centres at uneven points.
    float centre_x, centre_y;
    int steps;                       // boundary points per side
    // Pixel centres sit on integer coordinates; a centre on the left or top edge counts and one on
    // the right or bottom does not, so 20.25..140.75 gives columns 21..140 and 10..90 gives
    // 10..89.
    int first_column, last_column, first_row, last_row;  // the pixels it should cover
};

// The last case runs past all four screen edges, so its expected range is the whole 320 by 200
// screen.
constexpr Fan kFans[] = {
    {"corners on pixel centres", 10.0f, 20.0f, 90.0f, 100.0f, 47.0f, 61.0f, 3, 10, 89, 20, 99},
    {"corners between centres", 20.25f, 30.5f, 140.75f, 120.3f, 80.1f, 75.7f, 4, 21, 140, 31, 120},
    {"odd centre and sides", 3.7f, 2.2f, 250.9f, 190.6f, 101.37f, 88.11f, 5, 4, 250, 3, 190},
    {"clipped at every screen edge", -30.5f, -20.25f, 350.5f, 230.75f, 160.3f, 99.6f, 6, 0, 319, 0, 199},
};

// The boundary of the rectangle, clockwise on the screen, `steps` points a side.
std::vector<ScreenVertex> fan_boundary(const Fan& fan) {
    // Each side adds `steps` points starting at its own corner; the next corner is the first point
    // of the following side, so there are 4 * steps points in all (12 for steps 3).
    std::vector<ScreenVertex> points;
    const float xs[] = {fan.left, fan.right, fan.right, fan.left};
    const float ys[] = {fan.top, fan.top, fan.bottom, fan.bottom};
    for (int side = 0; side < 4; ++side) {
        // The modulo closes the loop: the bottom-left side runs back to the top-left corner.
        const int next = (side + 1) % 4;
        for (int i = 0; i < fan.steps; ++i) {
            // t runs 0, 1/steps, ... and never reaches 1, so no corner is emitted twice.
            const float t = static_cast<float>(i) / static_cast<float>(fan.steps);
            points.push_back(vertex(xs[side] + (xs[next] - xs[side]) * t, ys[side] + (ys[next] - ys[side]) * t));
        }
    }
    return points;
}

// Every consecutive boundary pair forms a triangle with the centre; summed over the fan, each
// pixel inside must be hit exactly once (no gaps and no double draws on shared edges) and each
// pixel outside never.
TEST_F(Rasteriser, FanCoversItsRectangleExactlyOnceInEveryVariant) {
    for (const Variant& variant : kVariants) {
        for (const Fan& fan : kFans) {
            const std::vector<ScreenVertex> boundary = fan_boundary(fan);
            std::vector<int> covered(static_cast<std::size_t>(gfx2d::kScreenPixels), 0);
            for (std::size_t i = 0; i < boundary.size(); ++i) {
                // Each triangle is drawn onto a cleared picture and z-buffer, so a pixel reads 1
                // only if this triangle drew it and an earlier depth write cannot hide it.
                clear_picture(0);
                clear_zbuffer();
                paint_with(1);
                // The last triangle wraps back to boundary[0], closing the fan.
                draw(variant, vertex(fan.centre_x, fan.centre_y), boundary[i], boundary[(i + 1) % boundary.size()]);
                for (int y = 0; y < kHeight; ++y) {
                    for (int x = 0; x < kWidth; ++x) covered[static_cast<std::size_t>(y * kWidth + x)] += pixel(x, y);
                }
            }
            // Counted per variant and fan so that a broken fill reports at most five pixels rather
            // than thousands.
            int faults = 0;
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    const bool inside =
                        x >= fan.first_column && x <= fan.last_column && y >= fan.first_row && y <= fan.last_row;
                    const int count = covered[static_cast<std::size_t>(y * kWidth + x)];
                    if (count != (inside ? 1 : 0) && faults++ < 5) {
                        ADD_FAILURE() << variant.name << ", " << fan.what << ": pixel (" << x << ", " << y
                                      << ") covered " << count << " times";
                    }
                }
            }
        }
    }
}

// Two triangles share a vertical edge, and a centre lying exactly on that edge must go to exactly
// one of them.
TEST_F(Rasteriser, SharedVerticalEdgeBelongsToTheRightTriangle) {
    struct Case {
        float edge;
        int last_left_column;
    };
    const Case cases[] = {
        {10.5f, 10},  // centre 10 lies left of the edge
        {10.0f, 9},   // centre 10 lies on it: the right triangle's left edge takes it
    };
    // flat_z is used because it paints the fill colour directly, so the two triangles are told
    // apart by 1 and 2.
    const Variant& flat = kVariants[5];
    for (const Case& c : cases) {
        clear_picture(0);
        clear_zbuffer();
        paint_with(1);
        // Left triangle, with the shared edge as its right side, painted 1.
        draw(flat, vertex(0.0f, 0.0f), vertex(c.edge, 0.0f), vertex(c.edge, 50.0f));
        paint_with(2);
        // Right triangle, with the shared edge as its left side, painted 2 over the same depth
        // buffer; rows 5 to 44 avoid the apex rows where the triangles are too narrow.
        draw(flat, vertex(c.edge, 0.0f), vertex(30.0f, 50.0f), vertex(c.edge, 50.0f));
        for (int y = 5; y < 45; ++y) {
            EXPECT_EQ(pixel(c.last_left_column, y), 1) << "edge " << c.edge << " row " << y;
            EXPECT_EQ(pixel(c.last_left_column + 1, y), 2) << "edge " << c.edge << " row " << y;
        }
    }
}

// ---------------------------------------------------------------------------
// Rejections and clipping

TEST_F(Rasteriser, RejectedTrianglesDrawNothing) {
    struct Case {
        const char* what;
        ScreenVertex a, b, c;
    };
    const Case cases[] = {
        {"tall sliver under a pixel wide", vertex(50.0f, 0.0f), vertex(50.9f, 100.0f), vertex(50.0f, 190.0f)},
        {"wholly above the screen", vertex(10.0f, -90.0f), vertex(200.0f, -50.0f), vertex(40.0f, -0.5f)},
        {"top row at 200", vertex(10.0f, 199.5f), vertex(200.0f, 230.0f), vertex(40.0f, 260.0f)},
        {"all corners in one row", vertex(10.0f, 40.2f), vertex(200.0f, 40.5f), vertex(40.0f, 40.9f)},
        {"wholly left of the screen", vertex(-90.0f, 10.0f), vertex(-10.0f, 50.0f), vertex(-60.0f, 120.0f)},
        {"wholly right of the screen", vertex(330.0f, 10.0f), vertex(400.0f, 50.0f), vertex(360.0f, 120.0f)},
    };
    // Set once; no case changes the tables or colours.
    paint_with(1);
    for (const Variant& variant : kVariants) {
        for (const Case& c : cases) {
            clear_picture(0);
            clear_zbuffer();
            draw(variant, c.a, c.b, c.c);
            // "wholly above" ends at y -0.5 and "top row at 200" starts at 199.5, so neither has a
            // row centre from 0 to 199; "one row" spans y 40.2..40.9 and contains no integer row.
            EXPECT_EQ(count_not(0), 0) << variant.name << ": " << c.what;
        }
    }
}

// A triangle that crosses the top or bottom edge draws on each remaining row
// exactly what the same triangle moved onto the screen draws there. The
// coordinates are chosen so every edge value is exact in floats.
TEST_F(Rasteriser, TopAndBottomClippingKeepTheRowsOnScreen) {
    struct Case {
        const char* what;
        ScreenVertex a, b, c;
        // Chosen so that after the shift all three vertices lie on screen: -40.5 + 64 = 23.5 and
        // 119.5 + 64 = 183.5.
        int shift;  // rows added to move the triangle onto the screen
    };
    const Case cases[] = {
        {"top vertex above", vertex(100.5f, -40.5f), vertex(180.5f, 39.5f), vertex(60.5f, 119.5f), 64},
        {"top and middle above", vertex(100.5f, -60.5f), vertex(180.5f, -20.5f), vertex(60.5f, 99.5f), 64},
        {"middle vertex on the left", vertex(100.5f, -40.5f), vertex(20.5f, 39.5f), vertex(140.5f, 119.5f), 64},
        {"bottom vertex below", vertex(100.5f, 120.5f), vertex(180.5f, 200.5f), vertex(60.5f, 280.5f), -100},
        {"middle and bottom below", vertex(100.5f, 150.5f), vertex(180.5f, 230.5f), vertex(60.5f, 310.5f), -150},
    };
    const Variant& flat = kVariants[5];
    paint_with(1);
    for (const Case& c : cases) {
        clear_picture(0);
        clear_zbuffer();
        draw(flat, c.a, c.b, c.c);
        // A snapshot of the clipped draw is needed because the picture is cleared for the shifted
        // draw.
        std::vector<std::uint8_t> clipped(gfx2d::kScreenPixels);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) clipped[static_cast<std::size_t>(y * kWidth + x)] = pixel(x, y);
        }
        // Guards against a vacuous pass in which both draws paint nothing.
        ASSERT_GT(count_not(0), 0) << c.what;
        const auto shifted = [&](ScreenVertex v) {
            v.y += static_cast<float>(c.shift);
            return v;
        };
        clear_picture(0);
        clear_zbuffer();
        // Half-pixel coordinates shifted by whole rows stay exact in float, so both draws compute
        // identical edge steps.
        draw(flat, shifted(c.a), shifted(c.b), shifted(c.c));
        int compared = 0;
        for (int y = 0; y < kHeight; ++y) {
            const int moved = y + c.shift;
            // Rows that the shifted copy would move off screen have no counterpart to compare.
            if (moved < 0 || moved >= kHeight) continue;
            ++compared;
            for (int x = 0; x < kWidth; ++x) {
                // ASSERT rather than EXPECT stops at the first wrong pixel of a case instead of
                // reporting a whole screen.
                ASSERT_EQ(clipped[static_cast<std::size_t>(y * kWidth + x)], pixel(x, moved))
                    << c.what << ": pixel (" << x << ", " << y << ")";
            }
        }
        // For "top vertex above", rows 0..135 map to 64..199, so far more than 40 rows are
        // compared; fewer would mean the clipped triangle was mostly lost.
        EXPECT_GT(compared, 40) << c.what;
    }
}

// A right-angled triangle whose colour grows by half a step per column from
// 90 at its left edge: every drawn pixel shows floor(90 + (x - left) / 2),
// whatever part of the span lies off the screen.
TEST_F(Rasteriser, SpanClippingAdvancesAttributesInFixedPoint) {
    struct Case {
        const char* what;
        // On row r the span runs from `left` to right - r, because the third vertex sits at (left,
        // width).
        float left, right;  // the top row's span; the hypotenuse runs down-left at 45 degrees
        int row;
        // For "starts left of the screen", row 10 ends at 95 - 10 = 85 (excluded), so the last
        // column is 84 and the first is clipped to 0.
        int first, last;    // columns drawn on that row
    };
    const Case cases[] = {
        {"starts left of the screen", -5.0f, 95.0f, 10, 0, 84},
        {"runs past both edges", -5.0f, 395.0f, 10, 0, 319},
        {"starts on screen, ends past it", 317.0f, 401.0f, 1, 317, 319},
    };
    constexpr std::uint16_t kLeftColour = 90;
    constexpr float kLeftDepth = 0.25f;
    // 0.25 in 16.16 fixed point: 0.25 * 65536 = 16384.
    constexpr std::uint32_t kLeftDepthFixed = 0x4000;
    for (const Case& c : cases) {
        clear_picture(0);
        clear_zbuffer();
        const float width = c.right - c.left;
        // The colour gains 1 per two columns: width 100 gives 90 + 50 = 140 at the right vertex.
        const auto right_colour = static_cast<std::uint16_t>(kLeftColour + width / 2.0f);
        // Depth grows by 1/1024 per column: 64 in 16.16.
        const float right_depth = kLeftDepth + width / 1024.0f;
        // The third vertex repeats the left colour and depth, so attributes change only along x,
        // never down a row.
        draw_triangle_gouraud_z(vertex(c.left, 0.0f, kLeftDepth, kLeftColour),
                                vertex(c.right, 0.0f, right_depth, right_colour),
                                vertex(c.left, width, kLeftDepth, kLeftColour));
        for (int x = 0; x < kWidth; ++x) {
            if (x < c.first || x > c.last) {
                EXPECT_EQ(pixel(x, c.row), 0) << c.what << " column " << x;
                continue;
            }
            // Whole-number lefts make this an integer count; for "starts left" at column 0 it is
            // 5, so the expected colour is floor(92.5) = 92.
            const float columns_in = static_cast<float>(x) - c.left;
            const int expected = static_cast<int>(std::floor(kLeftColour + columns_in / 2.0f));
            EXPECT_EQ(pixel(x, c.row), expected) << c.what << " column " << x;
            // A clipped span must start its depth 5 columns in, at 0x4000 + 320, not at the
            // unclipped left value.
            const auto expected_depth = depth_stamp() + kLeftDepthFixed + 64u * static_cast<std::uint32_t>(columns_in);
            EXPECT_EQ(render_state().zbuffer[static_cast<std::size_t>(c.row * kWidth + x)], expected_depth)
                << c.what << " column " << x;
        }
    }
}

// ---------------------------------------------------------------------------
// Texture coordinates

TEST_F(Rasteriser, TextureCoordinatesWrapEvery256Texels) {
    struct Case {
        float coordinate;
        int texel;
    };
    // A coordinate maps to a texel as coordinate * 256 mod 256: -0.25 gives -64, which wraps to
    // 192; 2.75 gives 704, also 192; 1 + 1/256 gives 257, which is 1.
    const Case cases[] = {
        {0.0f, 0}, {1.0f, 0}, {0.5f, 128}, {-0.25f, 192}, {2.75f, 192}, {1.0f + 1.0f / 256.0f, 1}, {-1.0f, 0},
    };
    // Texel (column, row) holds column in slot 0 and row in slot 1.
    std::vector<std::uint8_t> columns(kTextureBytes);
    std::vector<std::uint8_t> rows(kTextureBytes);
    for (std::size_t i = 0; i < kTextureBytes; ++i) {
        // The slot-0 texture stores its column index and the slot-1 texture its row index, so a
        // sampled value reads back as the u or v texel.
        columns[i] = static_cast<std::uint8_t>(i % kTextureSide);
        rows[i] = static_cast<std::uint8_t>(i / kTextureSide);
    }
    ASSERT_TRUE(set_texture_slot(TextureSlot::Zero, columns).ok());
    ASSERT_TRUE(set_texture_slot(TextureSlot::One, rows).ok());
    for (const Case& c : cases) {
        // Needed for the texture_z draw below; the plain texture draws overwrite pixel (20, 20)
        // without it, so no picture clear is required.
        clear_zbuffer();
        select_texture_slot(TextureSlot::Zero);
        // v is fixed at 0.3; slot 0 holds the column index whatever the row, so the pixel depends
        // on u alone.
        draw_triangle_texture(vertex(10, 10, 0.5f, 0, c.coordinate, 0.3f), vertex(60, 10, 0.5f, 0, c.coordinate, 0.3f),
                              vertex(10, 60, 0.5f, 0, c.coordinate, 0.3f));
        EXPECT_EQ(pixel(20, 20), c.texel) << "u = " << c.coordinate;
        select_texture_slot(TextureSlot::One);
        draw_triangle_texture(vertex(10, 10, 0.5f, 0, 0.3f, c.coordinate), vertex(60, 10, 0.5f, 0, 0.3f, c.coordinate),
                              vertex(10, 60, 0.5f, 0, 0.3f, c.coordinate));
        EXPECT_EQ(pixel(20, 20), c.texel) << "v = " << c.coordinate;
        // texture_z reads slot 0 even while slot 1 is selected (see EachVariantComposesItsPixel),
        // so u is varied here and not v.
        draw_triangle_texture_z(vertex(10, 10, 0.5f, 0, c.coordinate, 0.3f), vertex(60, 10, 0.5f, 0, c.coordinate, 0.3f),
                                vertex(10, 60, 0.5f, 0, c.coordinate, 0.3f));
        EXPECT_EQ(pixel(20, 20), c.texel) << "texture_z, u = " << c.coordinate;
    }
}

TEST_F(Rasteriser, CoordinatesWrapAlongASpan) {
    std::vector<std::uint8_t> columns(kTextureBytes);
    for (std::size_t i = 0; i < kTextureBytes; ++i) columns[i] = static_cast<std::uint8_t>(i % kTextureSide);
    ASSERT_TRUE(set_texture_slot(TextureSlot::Zero, columns).ok());
    // u grows by 1/128 of a period (two texels) per pixel from 0 at column
    // `left`; a span starting off the screen steps u past the hidden pixels.
    for (const int left : {0, -40}) {
        const auto l = static_cast<float>(left);
        // 3.125 periods over 400 pixels is 800 texels, which is two per pixel.
        draw_triangle_texture(vertex(l, 0, 0.5f, 0, 0.0f, 0.0f), vertex(l + 400, 0, 0.5f, 0, 3.125f, 0.0f),
                              vertex(l, 50, 0.5f, 0, 0.0f, 0.0f));
        // Row 10 ends at l + 320, so for left -40 the last drawn column is 279; column 128 is
        // where u first passes one full period when left is 0.
        for (const int x : {0, 1, 127, 128, 129, 200, 279}) {
            EXPECT_EQ(pixel(x, 10), (2 * (x - left)) & 0xFF) << "left " << left << " column " << x;
        }
    }
}

// ---------------------------------------------------------------------------
// Pixel rules

TEST_F(Rasteriser, EachVariantComposesItsPixel) {
    // Slot 0 holds 7 everywhere, slot 1 holds 3; the colour table marks each
    // entry with its own row + column, so the lookup shows which pair it took.
    fill_slot(TextureSlot::Zero, 7);
    fill_slot(TextureSlot::One, 3);
    std::vector<std::uint8_t> table(kColourTableBytes);
    // The entry at index i is (i >> 8) * 16 + (i & 0xF), so each entry shows its row (the high
    // byte of the index) and the low four bits of its column.
    for (std::size_t i = 0; i < kColourTableBytes; ++i) table[i] = static_cast<std::uint8_t>((i >> 8) * 16 + (i & 0xF));
    ASSERT_TRUE(set_colour_table(table).ok());
    set_fill_colour(42);
    // Gives the expected table value: entry(5, 7) = 87 and entry(3, 7) = 55.
    const auto entry = [](int row, int column) { return (row * 16 + (column & 0xF)) & 0xFF; };
    struct Case {
        const char* what;
        Fill fill;
        // texture_shade takes its shade, and so its table row, from this value; the other fills
        // only use it as depth.
        float depth;  // the shade for the shaded fill
        std::uint16_t colour;
        int expected;
    };
    const Case cases[] = {
        {"gouraud: the vertex colour", draw_triangle_gouraud_z, 0.5f, 77, 77},
        {"texture: the selected slot", draw_triangle_texture, 0.5f, 0, 3},
        {"texture_shade: shade row, slot 0 column", draw_triangle_texture_shade, 5.0f, 0, entry(5, 7)},
        {"texture_z: slot 0", draw_triangle_texture_z, 0.5f, 0, 7},
        {"dual: slot 1 row, slot 0 column", draw_dual, 0.5f, 0, entry(3, 7)},
        {"flat: the fill colour", draw_triangle_flat_z, 0.5f, 0, 42},
    };
    // Slot 1 is selected so that the plain texture fill shows 3, while texture_z, texture_shade
    // and dual still read slot 0 for 7.
    select_texture_slot(TextureSlot::One);
    for (const Case& c : cases) {
        clear_picture(0);
        clear_zbuffer();
        c.fill(vertex(10, 10, c.depth, c.colour), vertex(60, 10, c.depth, c.colour), vertex(10, 60, c.depth, c.colour));
        EXPECT_EQ(pixel(20, 20), c.expected) << c.what;
    }
}

TEST_F(Rasteriser, ShadeSelectsTheColourTableRowByItsIntegerPart) {
    fill_slot(TextureSlot::Zero, 0);
    std::vector<std::uint8_t> table(kColourTableBytes);
    // Each entry holds its own row number, so the pixel shows the row that was picked and ignores
    // the slot-0 texel of 0.
    for (std::size_t i = 0; i < kColourTableBytes; ++i) table[i] = static_cast<std::uint8_t>(i >> 8);
    ASSERT_TRUE(set_colour_table(table).ok());
    // Shade 0 at column 0 up to 256 at column 256: each column shows its row,
    // and the row byte wraps past 255.
    draw_triangle_texture_shade(vertex(0, 0, 0.0f), vertex(512, 0, 512.0f), vertex(0, 100, 0.0f));
    // Column 300 picks row 300, which reads back as 300 & 0xFF = 44.
    for (const int x : {0, 1, 100, 255, 300}) EXPECT_EQ(pixel(x, 5), x & 0xFF) << "column " << x;
}

// ---------------------------------------------------------------------------
// Culling and depth

TEST_F(Rasteriser, CullSignPicksTheWinding) {
    struct Case {
        int sign;
        bool clockwise_drawn;       // s < 0: (10,10) (60,10) (10,60)
        bool anticlockwise_drawn;   // s > 0: (10,10) (10,60) (60,10)
    };
    // Sign 7 behaves like +1, so only the sign of the value matters; 0 culls nothing.
    const Case cases[] = {{+1, false, true}, {-1, true, false}, {0, true, true}, {7, false, true}};
    paint_with(1);
    for (const Case& c : cases) {
        set_cull_sign(c.sign);
        for (const Variant& variant : kVariants) {
            clear_picture(0);
            clear_zbuffer();
            draw(variant, vertex(10, 10), vertex(60, 10), vertex(10, 60));
            EXPECT_EQ(count_not(0) > 0, c.clockwise_drawn) << variant.name << " sign " << c.sign;
            clear_picture(0);
            clear_zbuffer();
            draw(variant, vertex(10, 10), vertex(10, 60), vertex(60, 10));
            EXPECT_EQ(count_not(0) > 0, c.anticlockwise_drawn) << variant.name << " sign " << c.sign;
        }
    }
    // Leaves the sign at 0, which draws both windings, as case 0 shows.
    set_cull_sign(0);
}

TEST_F(Rasteriser, DepthTestsKeepTheNearerPixel) {
    struct Case {
        float second_depth;  // the first triangle lies at 0.5
        bool equal;
    };
    // Depth 0.25 is behind 0.5 and never replaces it; 0.75 always does; the equal case depends on
    // strictly_nearer.
    const Case cases[] = {{0.25f, false}, {0.5f, true}, {0.75f, false}};
    for (const Variant& variant : kVariants) {
        if (!variant.depth_tested) continue;
        for (const Case& c : cases) {
            clear_picture(0);
            clear_zbuffer();
            paint_with(1);
            draw(variant, vertex(10, 10, 0.5f), vertex(60, 10, 0.5f), vertex(10, 60, 0.5f));
            paint_with(2);
            draw(variant, vertex(10, 10, c.second_depth), vertex(60, 10, c.second_depth),
                 vertex(10, 60, c.second_depth));
            // Only gouraud_z keeps the old pixel at equal depth; every other depth-tested variant
            // overwrites it.
            const bool replaced = c.second_depth > 0.5f || (c.equal && !variant.strictly_nearer);
            EXPECT_EQ(pixel(20, 20), replaced ? 2 : 1) << variant.name << " second depth " << c.second_depth;
        }
    }
}

TEST_F(Rasteriser, DepthIsStoredWithTheStamp) {
    // Read before drawing, because the stored depth is the stamp plus the fixed-point depth.
    const std::uint32_t stamp = depth_stamp();
    draw_triangle_flat_z(vertex(10, 10, 0.25f), vertex(60, 10, 0.25f), vertex(10, 60, 0.25f));
    // 0.25 becomes 0x4000 in 16.16 and is added to the stamp.
    EXPECT_EQ(render_state().zbuffer[20 * kWidth + 20], stamp + 0x4000u);
}

TEST_F(Rasteriser, MaskedColoursKeepTheOldPixelButStoreTheDepth) {
    std::vector<std::uint8_t> mask(kMaskTableBytes, 0);
    // Marks colour 9 as masked; colours whose entry is zero draw normally.
    mask[9] = 1;
    ASSERT_TRUE(set_mask_table(mask).ok());
    clear_picture(4);
    draw_triangle_gouraud_z(vertex(10, 10, 0.5f, 9), vertex(60, 10, 0.5f, 9), vertex(10, 60, 0.5f, 9));
    // The picture was cleared to 4, so a masked pixel leaves 4 in place.
    EXPECT_EQ(pixel(20, 20), 4);
    // The masked triangle's depth now hides an equal-depth one.
    draw_triangle_gouraud_z(vertex(10, 10, 0.5f, 8), vertex(60, 10, 0.5f, 8), vertex(10, 60, 0.5f, 8));
    // gouraud_z keeps the stored pixel at equal depth, so the 0.5 depth written by the masked
    // triangle hides colour 8.
    EXPECT_EQ(pixel(20, 20), 4);
    draw_triangle_gouraud_z(vertex(10, 10, 0.6f, 8), vertex(60, 10, 0.6f, 8), vertex(10, 60, 0.6f, 8));
    EXPECT_EQ(pixel(20, 20), 8);

    // An empty mask table switches masking off entirely.
    ASSERT_TRUE(set_mask_table({}).ok());
    draw_triangle_gouraud_z(vertex(10, 10, 0.7f, 9), vertex(60, 10, 0.7f, 9), vertex(10, 60, 0.7f, 9));
    EXPECT_EQ(pixel(20, 20), 9) << "the switch is off again";
}

// ---------------------------------------------------------------------------
// Hostile input

TEST_F(Rasteriser, HugeInfiniteAndUndefinedCoordinatesStayInside) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    // Infinity, NaN and values far outside int32; 2147483648 is 2^31, one past the largest int32.
    const float hostile[] = {kInf, -kInf, kNaN, 3e9f, -3e9f, 1e30f, -1e30f, 2147483648.0f};
    paint_with(1);
    for (const Variant& variant : kVariants) {
        for (const float h : hostile) {
            // In each position: x, y, both, and as an attribute.
            draw(variant, vertex(h, 50), vertex(100, 20), vertex(60, 150));
            draw(variant, vertex(40, h), vertex(100, 20), vertex(60, 150));
            draw(variant, vertex(h, h), vertex(100, 20), vertex(60, 150));
            draw(variant, vertex(40, 50), vertex(h, -h), vertex(60, 150));
            // Here the hostile value goes into depth, u and v while the position stays on screen.
            draw(variant, vertex(40, 50, h, 0, h, h), vertex(100, 20), vertex(60, 150));
        }
    }
    // Reaching here means no hang; the fixture checks the guard bytes.
}

TEST_F(Rasteriser, OutsideA3DFrameNothingIsDrawn) {
    // After end_3d_frame every fill returns without drawing.
    end_3d_frame();
    paint_with(1);
    for (const Variant& variant : kVariants) draw(variant, vertex(10, 10), vertex(60, 10), vertex(10, 60));
    EXPECT_EQ(count_not(0), 0);
    // Reopens a frame on the fixture's picture, the state that the other tests draw in.
    begin_3d_frame(picture());
}

}  // namespace
}  // namespace gfx3d
