// The pipeline front: projection and outcodes, vertices behind the camera,
// the 1/z range, the 3D frame's conversion mode, the depth stamp and its
// overflow, the draw-mode dispatch and the setters' checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/convert.h"
#include "gfx3d/maths.h"
#include "gfx3d/mesh.h"
#include "gfx3d/pipeline.h"
#include "gfx3d/render_state.h"
#include "pipeline_fixture.h"

namespace gfx3d {
namespace {

using testing::PipelineFixture;

// Matches the default projection scale that each frame starts from; at_screen relies on it.
constexpr float kScale = 256.0f;

Matrix4 identity_matrix() {
    Matrix4 m;
    identity(m);
    return m;
}

// A model vertex that projects to screen (sx, sy) at distance z with the
// default scale and the identity matrix.
ModelVertex at_screen(float sx, float sy, float z, std::uint8_t colour = 0) {
    ModelVertex v;
    // Inverts x' = 160 + scale x / z and y' = 100 - scale y / z, so screen (224, 36) at z 2 gives
    // (0.5, 0.5, 2).
    v.position = {(sx - 160.0f) * z / kScale, (100.0f - sy) * z / kScale, z};
    v.colour = colour;
    return v;
}

// Two faces covering the screen rectangle [left, right) x [top, bottom) at
// distance z, drawn with `mode`.
Mesh quad(float left, float top, float right, float bottom, float z, std::uint16_t mode, std::uint8_t colour = 0) {
    Mesh mesh;
    create_mesh_arrays(mesh, 4, 2, 0);
    mesh.draw_mode = mode;
    mesh.vertices = {at_screen(left, top, z, colour), at_screen(right, top, z, colour),
                     at_screen(right, bottom, z, colour), at_screen(left, bottom, z, colour)};
    // Both faces wind the same way on screen and share the diagonal from vertex 0 to vertex 2.
    mesh.triangles = {{{0, 1, 2}}, {{0, 2, 3}}};
    return mesh;
}

class Pipeline : public PipelineFixture {
protected:
    // Uses the identity matrix, so at_screen positions land exactly where they were named.
    void transform_and_draw(Mesh& mesh) {
        transform_mesh(mesh, identity_matrix());
        draw_mesh(mesh);
    }
};

// ---------------------------------------------------------------------------
// Transform

TEST_F(Pipeline, ProjectionAndOutcodes) {
    struct Case {
        float scale;
        Vector3 position;
        float x, y, depth;
        std::uint16_t outcode;
    };
    // Worked numbers: (1, 2, 4) gives 160 + 256 / 4 = 224 and 100 - 512 / 4 = -28, which is out
    // top because screen y runs downward. The scale 1 rows place the edges: 0 and 319.99 are in,
    // 320 is out right, and 200 is out bottom.
    const Case cases[] = {
        {256.0f, {0.0f, 0.0f, 2.0f}, 160.0f, 100.0f, 0.5f, 0},
        {256.0f, {1.0f, 2.0f, 4.0f}, 224.0f, -28.0f, 0.25f, kOutTop},
        {256.0f, {-1.0f, -1.0f, 1.0f}, -96.0f, 356.0f, 1.0f, kOutLeft | kOutBottom},
        {1.0f, {159.99f, 0.0f, 1.0f}, 319.99f, 100.0f, 1.0f, 0},
        {1.0f, {160.0f, 0.0f, 1.0f}, 320.0f, 100.0f, 1.0f, kOutRight},
        {1.0f, {0.0f, -99.99f, 1.0f}, 160.0f, 199.99f, 1.0f, 0},
        {1.0f, {0.0f, -100.0f, 1.0f}, 160.0f, 200.0f, 1.0f, kOutBottom},
        {1.0f, {-160.0f, 100.0f, 1.0f}, 0.0f, 0.0f, 1.0f, 0},
    };
    for (const Case& c : cases) {
        Mesh mesh;
        create_mesh_arrays(mesh, 1, 0, 0);
        mesh.vertices[0].position = c.position;
        mesh.vertices[0].colour = 201;
        // The scale persists between cases, so each case sets it before transforming.
        set_projection_scale(c.scale);
        transform_mesh(mesh, identity_matrix());
        const ScreenVertex& out = mesh.screen_vertices[0];
        EXPECT_FLOAT_EQ(out.x, c.x) << c.position.x;
        EXPECT_FLOAT_EQ(out.y, c.y) << c.position.y;
        EXPECT_FLOAT_EQ(out.depth, c.depth);
        EXPECT_EQ(out.outcode, c.outcode) << c.position.x << ", " << c.position.y;
        // Colour passes through unchanged for vertices in front.
        EXPECT_EQ(out.colour, 201);
    }
}

TEST_F(Pipeline, TransformReadsTheMatrixAsRowVectors) {
    // x maps onto the view axis, z onto x, and the mesh moves 3 units away.
    Matrix4 m = identity_matrix();
    m[0] = 0.0f;
    m[2] = 1.0f;
    // With row vectors, output x takes input z through m[8], and output z takes input x through
    // m[2] plus m[14] = 3.
    m[8] = 1.0f;
    m[10] = 0.0f;
    m[14] = 3.0f;
    Mesh mesh;
    create_mesh_arrays(mesh, 2, 0, 0);
    mesh.vertices[0].position = {1.0f, 0.0f, 0.0f};  // z' = 4, x' = 0
    mesh.vertices[1].position = {1.0f, 0.0f, 1.0f};  // z' = 4, x' = 1
    transform_mesh(mesh, m);
    EXPECT_FLOAT_EQ(mesh.screen_vertices[0].x, 160.0f);
    EXPECT_FLOAT_EQ(mesh.screen_vertices[0].depth, 0.25f);
    EXPECT_FLOAT_EQ(mesh.screen_vertices[1].x, 224.0f);
}

// A vertex behind the camera keeps x, y and colour from the last transform in front, and gets
// depth -0.0 with kOutBehind as its only outcode; -1e-30 shows that a tiny negative z still counts
// as behind.
TEST_F(Pipeline, VertexBehindTheCameraKeepsItsLastScreenPosition) {
    Mesh mesh;
    create_mesh_arrays(mesh, 1, 0, 0);
    mesh.vertices[0].position = {1.0f, 1.0f, 2.0f};
    mesh.vertices[0].colour = 7;
    transform_mesh(mesh, identity_matrix());
    const ScreenVertex before = mesh.screen_vertices[0];
    for (const float z : {-2.0f, -1e-30f}) {
        mesh.vertices[0].position.z = z;
        mesh.vertices[0].colour = 9;
        transform_mesh(mesh, identity_matrix());
        const ScreenVertex& after = mesh.screen_vertices[0];
        EXPECT_EQ(after.x, before.x) << "z " << z;
        EXPECT_EQ(after.y, before.y) << "z " << z;
        EXPECT_EQ(after.colour, before.colour) << "z " << z;
        EXPECT_EQ(after.outcode, kOutBehind) << "z " << z;
        EXPECT_EQ(after.depth, 0.0f);
        EXPECT_TRUE(std::signbit(after.depth)) << "z " << z;
    }
    // +0.0 is in front: an infinite 1/z, not behind.
    mesh.vertices[0].position.z = 0.0f;
    transform_mesh(mesh, identity_matrix());
    EXPECT_EQ(mesh.screen_vertices[0].outcode & kOutBehind, 0);
    EXPECT_TRUE(std::isinf(mesh.screen_vertices[0].depth));
}

TEST_F(Pipeline, DepthRangeCoversTheVisibleVerticesOnly) {
    Mesh mesh;
    create_mesh_arrays(mesh, 4, 0, 0);
    // 1/z of 4, 2 and 8 gives 0.25, 0.5 and 0.125; the z = -1 vertex is behind and left out, so
    // the range is 0.125 to 0.5.
    const float zs[] = {4.0f, -1.0f, 2.0f, 8.0f};
    for (std::size_t i = 0; i < 4; ++i) mesh.vertices[i].position = {0.0f, 0.0f, zs[i]};
    transform_mesh(mesh, identity_matrix());
    EXPECT_EQ(mesh.farthest_depth, 0.125f);
    EXPECT_EQ(mesh.nearest_depth, 0.5f);

    // With every vertex behind, the range keeps its start values, farthest at float max and
    // nearest at the smallest normal float, so it is inverted.
    for (ModelVertex& v : mesh.vertices) v.position.z = -3.0f;
    transform_mesh(mesh, identity_matrix());
    EXPECT_EQ(mesh.farthest_depth, std::numeric_limits<float>::max());
    EXPECT_EQ(mesh.nearest_depth, std::numeric_limits<float>::min());
}

// ---------------------------------------------------------------------------
// 3D frame and depth stamp

TEST_F(Pipeline, FrameConvertsUpwardAndItsEndToNearest) {
    // SetUp has already opened a frame, so Upward is in force.
    EXPECT_EQ(core::conversion_mode(), core::ConversionMode::Upward);
    // A non-default scale set here must not outlive this frame.
    set_projection_scale(571.0f);
    end_3d_frame();
    EXPECT_EQ(core::conversion_mode(), core::ConversionMode::Nearest);
    begin_3d_frame(picture());
    EXPECT_EQ(core::conversion_mode(), core::ConversionMode::Upward);
    EXPECT_EQ(render_state().projection_scale, 256.0f) << "each frame starts from the default scale";
}

// There is no clear_zbuffer between frames, yet the far quad (1/z 0.25) replaces the near one (1/z
// 0.8): depths from an earlier frame lose to any depth from a later frame.
TEST_F(Pipeline, NextFrameWinsWhereverItDrawsThanksToTheStamp) {
    Mesh near_quad = quad(40, 40, 120, 120, 1.25f, 7, 3);  // 1/z = 0.8
    transform_and_draw(near_quad);
    ASSERT_EQ(pixel(60, 60), 3);
    end_3d_frame();
    begin_3d_frame(picture());
    Mesh far_quad = quad(40, 40, 120, 120, 4.0f, 7, 5);  // 1/z = 0.25
    transform_and_draw(far_quad);
    EXPECT_EQ(pixel(60, 60), 5);
}

TEST_F(Pipeline, ModesZeroAndSevenTestDepthAgainstEachOther) {
    fill_slot(TextureSlot::Zero, 6);
    struct Case {
        std::uint16_t first_mode, second_mode;
        float first_z, second_z;
        int expected;  // mode 7 paints 3, mode 0 paints the texel 6
    };
    const Case cases[] = {
        {7, 0, 2.0f, 4.0f, 3},
        {7, 0, 4.0f, 2.0f, 6},
        {0, 7, 2.0f, 4.0f, 6},
        {0, 7, 4.0f, 2.0f, 3},
    };
    // In every order the nearer quad (z 2) wins, so modes 0 and 7 write and test the same
    // z-buffer.
    for (const Case& c : cases) {
        // Cleared per case so that the previous case's depths do not block this one.
        clear_zbuffer();
        clear_picture(0);
        Mesh first = quad(40, 40, 120, 120, c.first_z, c.first_mode, 3);
        Mesh second = quad(40, 40, 120, 120, c.second_z, c.second_mode, 3);
        transform_and_draw(first);
        transform_and_draw(second);
        EXPECT_EQ(pixel(60, 60), c.expected) << "mode " << c.first_mode << " then " << c.second_mode;
    }
}

// One frame makes the stamp one step. After 0xFFFF frames it is 0xFFFF0000, so each step is
// 0x10000, and the drawn depth is still there. The next frame wraps the stamp to 0 and zeroes
// every z-buffer entry.
TEST_F(Pipeline, StampOverflowClearsTheZBuffer) {
    Mesh mesh = quad(40, 40, 120, 120, 2.0f, 7, 3);
    transform_and_draw(mesh);
    end_3d_frame();
    EXPECT_EQ(depth_stamp(), kDepthStampStep);
    // Frames up to the last before the overflow leave the z-buffer alone.
    constexpr std::uint32_t kFramesPerWrap = 0x10000;
    for (std::uint32_t frame = 2; frame < kFramesPerWrap; ++frame) {
        begin_3d_frame(picture());
        end_3d_frame();
    }
    EXPECT_EQ(depth_stamp(), 0xFFFF0000u);
    // Pixel (60, 60) was drawn, so its entry is still non-zero before the wrap.
    EXPECT_NE(render_state().zbuffer[60 * testing::kWidth + 60], 0u);
    begin_3d_frame(picture());
    end_3d_frame();
    EXPECT_EQ(depth_stamp(), 0u);
    const auto& zbuffer = render_state().zbuffer;
    EXPECT_TRUE(std::all_of(zbuffer.begin(), zbuffer.end(), [](std::uint32_t d) { return d == 0; }));
    // Reopened because TearDown ends a frame.
    begin_3d_frame(picture());
}

// ---------------------------------------------------------------------------
// Draw-mode dispatch

TEST_F(Pipeline, ModeZeroPicksItsFillFromTheSwitches) {
    fill_slot(TextureSlot::Zero, 7);
    std::vector<std::uint8_t> rows(kTextureBytes);
    // The texel at index i in slot one is its row, i / kTextureSide.
    for (std::size_t i = 0; i < kTextureBytes; ++i) rows[i] = static_cast<std::uint8_t>(i / kTextureSide);
    ASSERT_TRUE(set_texture_slot(TextureSlot::One, rows).ok());
    std::vector<std::uint8_t> table(kColourTableBytes);
    // Each table entry is the sum of its two index bytes, so the pixel shows both texels: 7 + 64
    // means slot zero gave 7 and slot one gave row 64.
    for (std::size_t i = 0; i < kColourTableBytes; ++i) table[i] = static_cast<std::uint8_t>((i >> 8) + (i & 0xFF));
    ASSERT_TRUE(set_colour_table(table).ok());
    // Flat mode paints this colour instead of texels.
    set_fill_colour(99);

    struct Case {
        const char* what;
        bool flat;
        bool second_slot;
        bool second_pair;  // the mesh carries its own second coordinates
        int expected;
    };
    const Case cases[] = {
        {"textured", false, false, false, 7},
        {"flat wins over two textures", true, true, false, 99},
        {"two textures, first pair reused", false, true, false, 7 + 64},   // v = 0.25 picks row 64
        {"two textures, own second pair", false, true, true, 7 + 128},     // second v = 0.5
    };
    for (const Case& c : cases) {
        clear_zbuffer();
        clear_picture(0);
        set_flat_mode(c.flat);
        enable_texture_slot(TextureSlot::One, c.second_slot);
        Mesh mesh = quad(40, 40, 120, 120, 2.0f, 0);
        transform_mesh(mesh, identity_matrix());
        // Setting v = 0.25 on every vertex fixes slot one's row across the whole face.
        for (ScreenVertex& v : mesh.screen_vertices) v.v = 0.25f;
        if (c.second_pair) mesh.second_texture.assign(4, TexturePair{0.0f, 0.5f});
        draw_mesh(mesh);
        EXPECT_EQ(pixel(60, 60), c.expected) << c.what;
    }
    // Flat mode is global state, so it is reset for later tests.
    set_flat_mode(false);
}

TEST_F(Pipeline, FacesWithAVertexBehindAreDroppedInEveryFaceMode) {
    fill_slot(TextureSlot::Zero, 7);
    struct Case {
        const char* what;
        std::uint16_t mode;
        bool flat;
    };
    const Case cases[] = {{"mode 0 textured", 0, false}, {"mode 0 flat", 0, true}, {"mode 7", 7, false},
                          {"mode 8", 8, false}};
    for (const Case& c : cases) {
        clear_picture(0);
        clear_zbuffer();
        set_flat_mode(c.flat);
        Mesh mesh = quad(40, 40, 120, 120, 2.0f, c.mode, 3);
        transform_mesh(mesh, identity_matrix());
        mesh.screen_vertices[0].outcode |= kOutBehind;  // in both faces
        draw_mesh(mesh);
        // Nothing at all was painted.
        EXPECT_EQ(count_not(0), 0) << c.what;
    }
    set_flat_mode(false);
}

TEST_F(Pipeline, TexturedModeZeroDropsFacesWhoseOutcodesShareABit) {
    fill_slot(TextureSlot::Zero, 7);
    set_fill_colour(99);
    for (const bool flat : {false, true}) {
        clear_picture(0);
        clear_zbuffer();
        set_flat_mode(flat);
        Mesh mesh = quad(40, 40, 120, 120, 2.0f, 0);
        transform_mesh(mesh, identity_matrix());
        // All four outcodes share kOutOpaquePoint, so every face has a shared bit.
        for (ScreenVertex& v : mesh.screen_vertices) v.outcode |= kOutOpaquePoint;
        draw_mesh(mesh);
        // Only the textured path looks at the shared bits.
        EXPECT_EQ(pixel(60, 60), flat ? 99 : 0) << (flat ? "flat" : "textured");
    }
    set_flat_mode(false);
}

// A mode without a routine draws nothing, but not silently: the first one
// says so in one line, and the rest keep quiet so frames do not flood.
TEST_F(Pipeline, UnknownModesAndMissingVerticesDrawNothing) {
    ::testing::internal::CaptureStdout();
    // Three modes, each drawn twice, yet the expected output holds a single line, for mode 15, the
    // first one drawn.
    for (const std::uint16_t mode : {std::uint16_t{15}, std::uint16_t{200}, std::uint16_t{0xFFFF}}) {
        Mesh mesh = quad(40, 40, 120, 120, 2.0f, mode, 3);
        transform_and_draw(mesh);
        transform_and_draw(mesh);
    }
    Mesh broken = quad(40, 40, 120, 120, 2.0f, 7, 3);
    // Indexes 9 and 60000 are past the four vertices; these faces draw nothing and print nothing.
    broken.triangles = {{{0, 1, 9}}, {{60000, 2, 3}}};
    transform_and_draw(broken);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "pipeline: draw mode 15 has no drawing routine (0 to 14 have one); it draws nothing\n");
    EXPECT_EQ(count_not(0), 0);
}

TEST_F(Pipeline, VertexAtTheEyeNeitherHangsNorWritesOutside) {
    fill_slot(TextureSlot::Zero, 7);
    const std::vector<std::uint8_t> table(kColourTableBytes, 5);
    ASSERT_TRUE(set_colour_table(table).ok());
    struct Case {
        const char* what;
        Vector3 eye_vertex;
    };
    const Case cases[] = {
        {"at the eye", {0.0f, 0.0f, 0.0f}},
        {"on the camera plane, off centre", {1.0f, -1.0f, 0.0f}},
        {"a hair in front", {1.0f, 1.0f, 1e-30f}},
        {"a hair in front, on the axis", {0.0f, 0.0f, 1e-38f}},
    };
    // Every pairing of mode, cull sign and case moves vertex 2 onto or just in front of the camera
    // plane, where 1/z is infinite or huge.
    for (const std::uint16_t mode : {std::uint16_t{0}, std::uint16_t{7}, std::uint16_t{8}}) {
        for (const int cull : {-1, 0, 1}) {
            set_cull_sign(cull);
            for (const Case& c : cases) {
                Mesh mesh = quad(40, 40, 280, 160, 2.0f, mode, 3);
                mesh.vertices[2].position = c.eye_vertex;
                transform_and_draw(mesh);
            }
        }
    }
    // The cull sign is global state, so it is reset.
    set_cull_sign(0);
    // Reaching here means no hang; the fixture checks the guard bytes.
}

// ---------------------------------------------------------------------------
// Setters

TEST_F(Pipeline, SettersRefuseTablesOfTheWrongSize) {
    const std::vector<std::uint8_t> short_table(100, 1);
    EXPECT_FALSE(set_texture_slot(TextureSlot::Zero, short_table).ok());
    EXPECT_FALSE(set_colour_table(short_table).ok());
    EXPECT_FALSE(set_mask_table(short_table).ok());
    // A refused mask table leaves masking off.
    EXPECT_FALSE(render_state().mask_on);
}

TEST_F(Pipeline, EmptyTextureDisablesTheSlot) {
    fill_slot(TextureSlot::One, 1);
    EXPECT_TRUE(render_state().slot_enabled[1]);
    // An empty table is accepted and only disables the slot; the slot's storage keeps its full
    // size.
    ASSERT_TRUE(set_texture_slot(TextureSlot::One, {}).ok());
    EXPECT_FALSE(render_state().slot_enabled[1]);
    EXPECT_EQ(texture_slot_address(TextureSlot::One).size(), kTextureBytes);
}

// There is no fixture here, so the pipeline is shut down before any setter runs; the setters
// refuse with a "pipeline: " prefix and the slot address is empty.
TEST(PipelineLifecycle, TablesNeedTheBuffers) {
    pipeline_shutdown();
    const std::vector<std::uint8_t> texture(kTextureBytes, 1);
    const auto refused = set_texture_slot(TextureSlot::Zero, texture);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().rfind("pipeline: ", 0), 0u);
    EXPECT_FALSE(set_colour_table(texture).ok());
    EXPECT_TRUE(texture_slot_address(TextureSlot::Zero).empty());
}

}  // namespace
}  // namespace gfx3d
