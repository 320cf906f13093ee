// Depth-shaded geometry: the transform with the shade in the depth slot, the
// rejections before any fill, and drawing with no depth test and no stamp.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "gfx3d/depth_shade.h"
#include "gfx3d/maths.h"
#include "pipeline_fixture.h"

namespace gfx3d {
namespace {

using testing::vertex;

// Checks depth-shaded geometry. transform_depth_shaded() writes screen x and y, outcode bits and a
// shade into the depth slot. Each output starts as a sentinel vertex, so the table can tell which
// fields a behind vertex leaves alone. depth_shaded_rejected() is checked on outcode triples. The
// drawing fixture sets up a colour table and texture slot and then checks that later triangles
// overwrite earlier ones, that a redraw in the next 3D frame gives the same pixels, and that
// vertices at the eye or behind it draw nothing outside the picture.
constexpr float kSentinel = -777.0f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The outcode is nonzero here, so cases that expect 0 show that it was overwritten.
ScreenVertex sentinel_vertex() {
    ScreenVertex s;
    s.x = s.y = s.depth = s.u = s.v = kSentinel;
    s.outcode = 0x40;
    return s;
}

ScreenVertex transformed(Vector3 p, const Matrix4& m, float scale) {
    // These distinct u and v values show whether the transform copied them.
    const ModelVertex model{.position = p, .u = 0.25f, .v = 3.5f};
    ScreenVertex out = sentinel_vertex();
    transform_depth_shaded({&model, 1}, m, scale, {&out, 1});
    return out;
}

// NaN never equals itself, so an expected NaN is matched with isnan.
void expect_same(float actual, float expected, const char* what) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << what;
    } else {
        EXPECT_FLOAT_EQ(actual, expected) << what;
    }
}

TEST(DepthShade, TransformTable) {
    Matrix4 view;
    identity(view);
    struct Case {
        const char* what;
        Vector3 p;
        float scale;
        std::uint16_t outcode;
        float x, y, shade;  // kSentinel: kept
        float translation_z = 0.0f;
    };
    const float s = kSentinel;
    // "In front" worked through: x = 160 + 1 * 571 / 10 = 217.1, y = 100 - 0.5 * 571 / 10 = 71.45,
    // and shade = 255 * (1 - 10 / 15) = 85. Shade is 127.5 at z = 7.5 and 0 at 15 or beyond. x =
    // 320 and y = 200 are outside, while 0 is inside. At z = +0, 0 / 0 gives x = NaN, which sets
    // neither side bit.
    const Case cases[] = {
        {"in front", {1.0f, 0.5f, 10.0f}, 571.0f, 0, 217.1f, 71.45f, 85.0f},
        {"behind keeps x, y and shade", {1.0f, 0.5f, -1.0f}, 571.0f, kOutBehind, s, s, s},
        // z = -0 only when every term is: -1 x 0 + -1 x 0 + -0 x 1 + -0.
        {"-0.0 is behind", {-1.0f, -1.0f, -0.0f}, 571.0f, kOutBehind, s, s, s, -0.0f},
        {"+0.0 is in front, at full shade", {0.0f, 1.0f, 0.0f}, 571.0f, kOutTop, kNaN, -std::numeric_limits<float>::infinity(),
         255.0f},
        {"x = 320.0 is beyond the right edge", {1.0f, 0.0f, 1.0f}, 160.0f, kOutRight, 320.0f, 100.0f, 238.0f},
        {"x just inside the right edge", {0.99f, 0.0f, 1.0f}, 160.0f, 0, 318.4f, 100.0f, 238.0f},
        {"x = 0.0 is inside", {-1.0f, 0.0f, 1.0f}, 160.0f, 0, 0.0f, 100.0f, 238.0f},
        {"x below 0", {-1.25f, 0.0f, 1.0f}, 160.0f, kOutLeft, -40.0f, 100.0f, 238.0f},
        {"y = 0.0 is inside", {0.0f, 0.625f, 1.0f}, 160.0f, 0, 160.0f, 0.0f, 238.0f},
        {"y below 0", {0.0f, 0.7f, 1.0f}, 160.0f, kOutTop, 160.0f, -12.0f, 238.0f},
        {"y = 200.0 is beyond the bottom", {0.0f, -0.625f, 1.0f}, 160.0f, kOutBottom, 160.0f, 200.0f, 238.0f},
        {"a corner sets two bits", {-2.0f, 2.0f, 1.0f}, 160.0f, kOutLeft | kOutTop, -160.0f, -220.0f, 238.0f},
        {"shade just above z = 0", {0.0f, 0.0f, 1e-6f}, 256.0f, 0, 160.0f, 100.0f, 255.0f},
        {"shade at 7.5", {0.0f, 0.0f, 7.5f}, 256.0f, 0, 160.0f, 100.0f, 127.5f},
        {"shade at 15", {0.0f, 0.0f, 15.0f}, 256.0f, 0, 160.0f, 100.0f, 0.0f},
        {"shade at 30", {0.0f, 0.0f, 30.0f}, 256.0f, 0, 160.0f, 100.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // Set on every pass, so only the -0.0 case has a translation other than +0.
        view[14] = c.translation_z;
        const ScreenVertex out = transformed(c.p, view, c.scale);
        EXPECT_EQ(out.outcode, c.outcode) << c.what;
        expect_same(out.x, c.x, c.what);
        expect_same(out.y, c.y, c.what);
        expect_same(out.depth, c.shade, c.what);
        const bool behind = (c.outcode & kOutBehind) != 0;
        // Behind vertices keep the sentinel u and v; all others carry the model's 0.25 and 3.5.
        EXPECT_EQ(out.u, behind ? kSentinel : 0.25f) << c.what;
        EXPECT_EQ(out.v, behind ? kSentinel : 3.5f) << c.what;
    }
}

TEST(DepthShade, ZComesFromColumnTwoAndTheTranslation) {
    // A camera turned a quarter about y and moved: z' = -x + 2, x' = z + 1.
    Matrix4 view;
    identity(view);
    view[0] = 0.0f;
    view[2] = -1.0f;
    view[8] = 1.0f;
    view[10] = 0.0f;
    view[12] = 1.0f;
    view[14] = 2.0f;
    // z' = 3 + 2 = 5 and x' = 4 + 1 = 5, so x = 160 + 5 * 100 / 5 = 260 and the shade is 255 * (1
    // - 5 / 15) = 170. (3, 0, 0) gives z' = -1, which is behind.
    const ScreenVertex out = transformed({-3.0f, 0.0f, 4.0f}, view, 100.0f);
    EXPECT_EQ(out.outcode, 0);
    EXPECT_FLOAT_EQ(out.x, 160.0f + 5.0f * 100.0f / 5.0f);
    EXPECT_FLOAT_EQ(out.depth, 255.0f * (1.0f - 5.0f / 15.0f));
    EXPECT_EQ(transformed({3.0f, 0.0f, 0.0f}, view, 100.0f).outcode, kOutBehind);
}

TEST(DepthShade, Rejections) {
    auto with = [](std::uint16_t outcode) {
        ScreenVertex s;
        s.outcode = outcode;
        return s;
    };
    struct Case {
        const char* what;
        std::uint16_t a, b, c;
        bool rejected;
    };
    // A triangle is rejected when all three outcodes share an edge bit or any vertex is behind.
    // Left|top, right|bottom and 0 share no bit, so that triangle is kept.
    const Case cases[] = {
        {"all inside", 0, 0, 0, false},
        {"all left", kOutLeft, kOutLeft | kOutTop, kOutLeft, true},
        {"all below", kOutBottom, kOutBottom | kOutRight, kOutBottom | kOutLeft, true},
        {"spanning left to right", kOutLeft, kOutRight, kOutLeft, false},
        {"two corners, no shared edge", kOutLeft | kOutTop, kOutRight | kOutBottom, 0, false},
        {"one vertex behind", 0, kOutBehind, 0, true},
        {"behind and the rest spanning", kOutLeft, kOutBehind, kOutRight, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(depth_shaded_rejected(with(c.a), with(c.b), with(c.c)), c.rejected) << c.what;
    }
}

class DepthShadeDrawing : public testing::PipelineFixture {
protected:
    void SetUp() override {
        PipelineFixture::SetUp();
        fill_slot(TextureSlot::Zero, 9);
        std::vector<std::uint8_t> table(kColourTableBytes);
        // Entry i is i / 256, so every 256-byte block of the table returns its own block number.
        for (std::size_t i = 0; i < kColourTableBytes; ++i) table[i] = static_cast<std::uint8_t>(i >> 8);
        ASSERT_TRUE(set_colour_table(table).ok());
        set_cull_sign(1);
    }
};

TEST_F(DepthShadeDrawing, LaterTrianglesOverdrawWithNoDepthTestAndNoStamp) {
    // Far (shade 10) then near (shade 200), then far again over it: the last
    // one drawn wins, whatever the shades.
    const std::vector<ScreenVertex> screen = {vertex(10, 10, 10.0f), vertex(10, 60, 10.0f), vertex(60, 10, 10.0f),
                                              vertex(10, 10, 200.0f), vertex(10, 60, 200.0f),
                                              vertex(60, 10, 200.0f)};
    const std::vector<Triangle> far_near_far = {{{0, 1, 2}}, {{3, 4, 5}}, {{0, 1, 2}}};
    draw_depth_shaded(far_near_far, screen);
    // The last triangle drawn was far, so its shade of 10 wins over the near one drawn before it.
    EXPECT_EQ(pixel(20, 20), 10);

    // The same triangle in the next 3D frame gives the same pixels: the fill
    // adds no depth stamp to its shade.
    std::vector<std::uint8_t> first(picture().begin(), picture().end());
    // Starting a new frame and clearing to 0 isolates the single far triangle for comparison with
    // the first picture.
    end_3d_frame();
    begin_3d_frame(picture());
    clear_picture(0);
    draw_depth_shaded({far_near_far.data(), 1}, screen);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), picture().begin()));
}

TEST_F(DepthShadeDrawing, RejectedTrianglesAndVerticesAtTheEyeDrawSafely) {
    Matrix4 view;
    identity(view);
    // A vertex at z = +0.0 projects to infinite or undefined coordinates; the
    // fill clips them and writes nothing outside the picture.
    const std::vector<ModelVertex> model = {{.position = {0.0f, 0.0f, 0.0f}}, {.position = {1.0f, 0.0f, 0.0f}},
                                            {.position = {-1.0f, 1.0f, 2.0f}}, {.position = {1.0f, 1.0f, 2.0f}},
                                            {.position = {1.0f, -1.0f, -2.0f}}};
    std::vector<ScreenVertex> screen(model.size());
    transform_depth_shaded(model, view, 571.0f, screen);
    // Triangles 0 and 1 each include a vertex at the eye. Triangle 2 includes vertex 4, which is
    // at z = -2 and so behind.
    const std::vector<Triangle> triangles = {{{0, 2, 3}}, {{1, 3, 2}}, {{2, 3, 4}}};
    draw_depth_shaded(triangles, screen);
    // The triangle with a vertex behind draws nothing: no row near the
    // bottom, where only it could reach.
    for (int x = 0; x < testing::kWidth; ++x) EXPECT_EQ(pixel(x, 199), 0) << x;
}

}  // namespace
}  // namespace gfx3d
