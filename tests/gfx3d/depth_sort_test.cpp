// Depth-sorted drawing: the far-to-near order of faces and custom items,
// ties, faces that are not collected, the bucket keys of hostile depths, the
// pool's limit and its life over a 3D frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "gfx3d/depth_sort.h"
#include "gfx3d/mesh.h"
#include "gfx3d/render_state.h"
#include "pipeline_fixture.h"

namespace gfx3d {
namespace {

using testing::PipelineFixture;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Items show in the draw log as kItem + their index, faces as their number.
constexpr int kItem = 1000;

// A function-local static log, because log_face and log_item are plain function pointers with no
// context of their own; SetUp and sorted clear it before each use.
std::vector<int>& draw_log() {
    static std::vector<int> log;
    return log;
}

// Faces and items share the log: a face appears as its index, an item as kItem plus its index, so
// both orders can be compared in one vector.
void log_face(const Mesh&, std::size_t face) { draw_log().push_back(static_cast<int>(face)); }
void log_item(std::uint16_t index) { draw_log().push_back(kItem + index); }

// A face on screen whose three vertices have these depths (1/z) and outcodes.
struct Face {
    // Each face has its own three depths, so one face's t never depends on another's vertices.
    float depth[3];
    // All outcodes default to 0, so a face counts as on screen unless a case sets bits.
    std::uint16_t outcode[3] = {0, 0, 0};
};

struct Item {
    float t;
    std::uint16_t index;
};

// A mesh of separate faces with the given 1/z range.
Mesh face_mesh(const std::vector<Face>& faces, float farthest, float nearest) {
    Mesh mesh;
    // Each face gets three vertices of its own and there are no edges, so vertex 3f + k belongs
    // only to face f.
    create_mesh_arrays(mesh, static_cast<std::uint16_t>(3 * faces.size()), static_cast<std::uint16_t>(faces.size()),
                       0);
    // Mode 1 is the mode that ModeOneFillsFacesFarToNear shows drawing faces far to near through
    // the sort.
    mesh.draw_mode = 1;
    mesh.farthest_depth = farthest;
    mesh.nearest_depth = nearest;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        for (std::size_t k = 0; k < 3; ++k) {
            ScreenVertex& v = mesh.screen_vertices[3 * f + k];
            // The corners land at (100,100), (110,100) and (120,110), the same non-degenerate
            // triangle for every face; only depth and outcode differ between faces.
            v.x = 100.0f + 10.0f * float(k);
            v.y = 100.0f + 10.0f * float(k == 2);
            v.depth = faces[f].depth[k];
            v.outcode = faces[f].outcode[k];
        }
        const auto first = static_cast<std::uint16_t>(3 * f);
        mesh.triangles[f].index = {first, static_cast<std::uint16_t>(first + 1), static_cast<std::uint16_t>(first + 2)};
    }
    return mesh;
}

class DepthSort : public PipelineFixture {
protected:
    void SetUp() override {
        PipelineFixture::SetUp();
        draw_log().clear();
    }

    // The log is cleared again here because a test may queue items or draw before calling this,
    // and only this pass should count.
    static std::vector<int> sorted(const std::vector<Face>& faces, const std::vector<Item>& items, float farthest = 0.0f,
                                   float nearest = 1.0f) {
        draw_log().clear();
        // Items are queued before draw_sorted, so the mesh's pass merges them with its faces.
        for (const Item& item : items) add_sort_item(item.t, log_item, item.index);
        draw_sorted(face_mesh(faces, farthest, nearest), log_face);
        return draw_log();
    }
};

TEST_F(DepthSort, DrawsFarToNear) {
    // With the range 0 .. 1 a face's t is its smallest depth.
    struct Case {
        const char* name;
        std::vector<Face> faces;
        std::vector<Item> items;
        std::vector<int> order;
        float farthest = 0.0f;
        float nearest = 1.0f;
    };
    const float bucket127 = 127.0f / 256.0f;
    const float bucket129 = 129.0f / 256.0f;
    const float bucket128_below = 0.498f;  // bucket 128, sub-key 127
    // In the first case the range is 0.5 to 1, and the faces' smallest depths are 0.6, 0.5 and
    // 0.7; far to near this gives the order 1, 0, 2.
    const Case cases[] = {
        {"the face at the farthest vertex (t = 0) first",
         {{{0.6f, 0.9f, 1.0f}}, {{0.5f, 0.9f, 0.9f}}, {{0.7f, 0.8f, 0.9f}}}, {}, {1, 0, 2}, 0.5f, 1.0f},
        {"the face with every vertex nearest (t = 1) last",
         {{{1.0f, 1.0f, 1.0f}}, {{0.5f, 1.0f, 1.0f}}, {{0.9f, 1.0f, 1.0f}}}, {}, {1, 2, 0}, 0.5f, 1.0f},
        {"t above 255/256 shares bucket 255 and sub-key 255 with t = 1",
         {{{1.0f, 1.0f, 1.0f}}, {{0.999f, 1.0f, 1.0f}}}, {}, {0, 1}, 0.5f, 1.0f},
        {"equal bucket and sub-key in face order",
         {{{0.3f, 0.9f, 0.9f}}, {{0.9f, 0.3f, 0.4f}}, {{0.4f, 0.4f, 0.3f}}}, {}, {0, 1, 2}},
        {"an item at t = 0.5 between buckets 127 and 129, before faces of its sub-key",
         {{{bucket129, 1, 1}}, {{0.5f, 1, 1}}, {{bucket127, 1, 1}}, {{bucket128_below, 1, 1}}},
         {{0.5f, 7}},
         {2, 3, kItem + 7, 1, 0}},
        {"items keep their order among equal keys",
         {{{0.25f, 1, 1}}}, {{0.25f, 1}, {0.75f, 3}, {0.25f, 2}}, {kItem + 1, kItem + 2, 0, kItem + 3}},
        {"a face with one vertex behind the camera is not drawn",
         {{{0.2f, 0.5f, -0.0f}, {0, 0, kOutBehind}}, {{0.3f, 0.3f, 0.3f}}}, {}, {1}},
        {"a face wholly beyond one edge is not drawn; one across two edges is",
         {{{0.2f, 0.2f, 0.2f}, {kOutLeft, kOutLeft | kOutTop, kOutLeft}},
          {{0.3f, 0.3f, 0.3f}, {kOutLeft, kOutRight, kOutTop}}},
         {},
         {1}},
        {"an empty range puts every face in bucket 0, with items at t <= 0 first",
         {{{0.7f, 0.7f, 0.7f}}, {{0.7f, 0.7f, 0.7f}}}, {{0.0f, 1}, {-1.0f, 2}}, {kItem + 1, kItem + 2, 0, 1},
         0.7f, 0.7f},
        {"a range that no vertex narrowed keeps the same order",
         {{{0.7f, 0.6f, 0.7f}}, {{0.2f, 0.7f, 0.7f}}}, {{kNaN, 1}}, {kItem + 1, 0, 1},
         kNoFarthestDepth, kNoNearestDepth},
        {"an infinite 1/z (a vertex on the camera plane) gives t = 0 or NaN: bucket 0, face order",
         {{{0.5f, 0.6f, 0.7f}}, {{kInf, kInf, kInf}}, {{0.6f, 0.6f, 0.7f}}}, {}, {0, 1, 2}, 0.5f, kInf},
        {"items at t above 1 after every face, NaN before",
         {{{1.0f, 1.0f, 1.0f}}}, {{2.0f, 1}, {kNaN, 2}, {kInf, 3}}, {kItem + 2, 0, kItem + 1, kItem + 3}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sorted(c.faces, c.items, c.farthest, c.nearest), c.order) << c.name;
        // Each case also checks that the pass left every bucket empty, so no record leaks into the
        // next case.
        EXPECT_EQ(render_state().sort_buckets, empty_sort_buckets()) << c.name << ": the buckets are emptied";
    }
}

// For t from 0 to 1 the expected bucket and sub-key are equal. Above 1 the bucket stops at 255
// while the sub-key keeps growing (510 at t = 2) until it saturates at 65535.
TEST(DepthSortKey, BucketAndSubKey) {
    struct Case {
        float t;
        std::uint16_t bucket, sub_key;
    };
    const Case cases[] = {
        {0.0f, 0, 0},       {-0.0f, 0, 0},       {1.0f, 255, 255},  {0.5f, 128, 128},
        {1.0f / 256.0f, 1, 1}, {0.75f, 192, 192},
        // Mended: below 0 or NaN sorts first, above 1 last with the sub-key saturated.
        {-0.5f, 0, 0},      {-kInf, 0, 0},       {kNaN, 0, 0},      {-kNaN, 0, 0},
        {2.0f, 255, 510},   {1000.0f, 255, 65535}, {kInf, 255, 65535},
    };
    for (const Case& c : cases) {
        const SortKey key = sort_key(c.t);
        EXPECT_EQ(key.bucket, c.bucket) << "t = " << c.t;
        EXPECT_EQ(key.sub_key, c.sub_key) << "t = " << c.t;
    }
}

TEST_F(DepthSort, PoolBeyondItsCapacityDropsItems) {
    // Five more items than the pool holds; the count check shows that the extras are dropped
    // rather than wrapping or overwriting.
    for (std::size_t i = 0; i < kSortPoolCapacity + 5; ++i) add_sort_item(0.5f, log_item, 0);
    EXPECT_EQ(render_state().sort_pool_count, kSortPoolCapacity);
    // The pool is already full, so this face is dropped too, and the log then holds only the
    // kSortPoolCapacity items.
    draw_sorted(face_mesh({{{0.5f, 0.5f, 0.5f}}}, 0.0f, 1.0f), log_face);
    EXPECT_EQ(draw_log().size(), kSortPoolCapacity) << "the face found no room either";
    EXPECT_EQ(render_state().sort_buckets, empty_sort_buckets());
}

TEST_F(DepthSort, SecondMeshContinuesThePool) {
    add_sort_item(0.0f, log_item, 1);
    draw_sorted(face_mesh({{{0.6f, 0.6f, 0.6f}}, {{0.3f, 0.3f, 0.3f}}}, 0.0f, 1.0f), log_face);
    // The count is 3: one item plus two faces. The pool is not reset after the pass, even though
    // the buckets are.
    EXPECT_EQ(render_state().sort_pool_count, 3);
    EXPECT_EQ(draw_log(), (std::vector<int>{kItem + 1, 1, 0}));

    // The second mesh's records follow the first's; its items join its own pass only.
    EXPECT_EQ(sorted({{{0.9f, 0.9f, 0.9f}}, {{0.1f, 0.1f, 0.1f}}, {{0.5f, 0.5f, 0.5f}}}, {{0.4f, 2}}),
              (std::vector<int>{1, kItem + 2, 2, 0}));
    // The second pass adds three faces and one item to the 3 records already in the pool, giving
    // 7.
    EXPECT_EQ(render_state().sort_pool_count, 7);
    EXPECT_EQ(render_state().sort_pool[6].index, 6) << "face 2 of the second mesh, at index position 6";
}

TEST_F(DepthSort, NewFrameForgetsItemsNoMeshCarried) {
    add_sort_item(0.5f, log_item, 1);
    // Ending one 3D frame and beginning the next resets the pool count to 0, so item 1 is never
    // drawn.
    end_3d_frame();
    begin_3d_frame(picture());
    EXPECT_EQ(render_state().sort_pool_count, 0);
    EXPECT_EQ(sorted({{{0.5f, 0.5f, 0.5f}}}, {}), std::vector<int>{0});
}

TEST_F(DepthSort, ModeOneFillsFacesFarToNear) {
    // Two overlapping screen-wide faces of texels 3 (near) and 9 (far), stored
    // near first: the far one is drawn first and the near one covers it.
    std::vector<std::uint8_t> texture(kTextureBytes);
    // Each texel byte is its own index modulo 256, so a pixel's value shows which texel was
    // sampled.
    for (std::size_t i = 0; i < texture.size(); ++i) texture[i] = static_cast<std::uint8_t>(i & 0xFF);
    ASSERT_TRUE(set_texture_slot(TextureSlot::Zero, texture).ok());
    // Face 0 is at depth 0.9, the nearest end of the range 0.2 to 0.9, and face 1 is at 0.2, the
    // farthest end. Face 1 sorts first even though it is stored second.
    Mesh mesh = face_mesh({{{0.9f, 0.9f, 0.9f}}, {{0.2f, 0.2f, 0.2f}}}, 0.2f, 0.9f);
    // The u values 3.5/256 and 9.5/256 sit halfway inside steps 3 and 9 when u is scaled by 256,
    // so they sample texels 3 and 9.
    const float texel[2] = {3.5f / 256.0f, 9.5f / 256.0f};
    for (std::size_t f = 0; f < 2; ++f) {
        ScreenVertex* v = &mesh.screen_vertices[3 * f];
        // Both faces share these corners, which lie off the screen, so wherever the far face is
        // drawn the near face covers it too.
        v[0].x = -10.0f, v[0].y = -10.0f;
        v[1].x = 400.0f, v[1].y = -10.0f;
        v[2].x = -10.0f, v[2].y = 300.0f;
        for (std::size_t k = 0; k < 3; ++k) v[k].u = texel[f];
    }
    set_cull_sign(0);
    draw_mesh(mesh);
    EXPECT_EQ(pixel(10, 10), 3);
    int far_pixels = 0;
    // The whole picture is scanned, so any pixel of the far face left uncovered would be counted.
    for (int y = 0; y < testing::kHeight; ++y) {
        for (int x = 0; x < testing::kWidth; ++x) far_pixels += pixel(x, y) == 9;
    }
    EXPECT_EQ(far_pixels, 0) << "the near face covers the far one";
}

}  // namespace
}  // namespace gfx3d
