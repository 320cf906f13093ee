// Tokamak: the generated vessel and its texture (the torus covers the whole
// picture at every angle, the seams, the palette's strand entries) and the
// generator's repeatability.
#include <gtest/gtest.h>

#include "scene_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "effects/tokamak.h"
#include "gfx2d/image_library.h"
#include "gfx2d/video.h"
#include "gfx3d/maths.h"
#include "gfx3d/mesh.h"
#include "gfx3d/model_file.h"
#include "gfx3d/pipeline.h"
#include "gfx3d/render_state.h"

namespace {

namespace tk = effects::tokamak_scene;
namespace fs = std::filesystem;

using scene_test::read_file;

const fs::path kPackDir = fs::path(ZU_BINARY_DIR) / "pack";
const fs::path kGenerator = fs::path(ZU_BINARY_DIR) / "tools" / "tokamak_gen" / "zu-art-tokamak";
// Never in the texture: a pixel still holding it was not drawn.
constexpr std::uint8_t kSentinel = 253;

class TokamakGenerated : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kPackDir / "tokamak.zil") || !fs::exists(kPackDir / "torus.zmd")) {
            GTEST_SKIP() << "tokamak.zil or torus.zmd is not built";
        }
        m_library_bytes = read_file(kPackDir / "tokamak.zil");
        auto library = gfx2d::ImageLibrary::load(m_library_bytes, "data/tokamak.zil");
        ASSERT_TRUE(library.ok()) << library.error();
        m_library.emplace(std::move(library).value());
        auto torus = gfx3d::load_model(read_file(kPackDir / "torus.zmd"), "data/torus.zmd");
        ASSERT_TRUE(torus.ok()) << torus.error();
        m_torus = std::move(torus).value();
    }

    const gfx2d::Image& texture() const { return *m_library->find("tokamak-texture"); }

    std::vector<std::uint8_t> m_library_bytes;
    std::optional<gfx2d::ImageLibrary> m_library;
    gfx3d::Mesh m_torus;
};

TEST_F(TokamakGenerated, TextureIsPlainAndLeavesTheStrandColoursAlone) {
    const gfx2d::Image* image = m_library->find("tokamak-texture");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(m_library->count(), 1u);
    EXPECT_FALSE(image->run_length()) << "the scene copies it into a texture slot";
    ASSERT_EQ(image->width, 256);
    ASSERT_EQ(image->height, 256);
    for (std::uint8_t texel : image->data.first(256 * 256)) {
        ASSERT_LT(texel, tk::kStrandBColour) << "254 and 255 are the strands', 253 the test's";
        ASSERT_NE(texel, kSentinel);
    }
    const auto palette = m_library->palette();
    for (int c = 0; c < tk::kStrandBColour; ++c) {
        const auto at = std::size_t(3 * c);
        const bool like_a = std::equal(palette.begin() + at, palette.begin() + at + 3, tk::kStrandA);
        const bool like_b = std::equal(palette.begin() + at, palette.begin() + at + 3, tk::kStrandB);
        EXPECT_FALSE(like_a || like_b) << "entry " << c << " has a strand's colour";
    }
}

TEST_F(TokamakGenerated, TorusShapeAndSeams) {
    constexpr int kColumns = tk::kRingSegments + 1, kRows = tk::kTubeSegments + 1;
    ASSERT_EQ(m_torus.vertices.size(), std::size_t(kColumns * kRows));
    ASSERT_EQ(m_torus.triangles.size(), std::size_t(2 * tk::kRingSegments * tk::kTubeSegments));
    EXPECT_EQ(m_torus.draw_mode, 0) << "the scene adds the depth sort itself";
    float nearest = 1e9f;
    for (const gfx3d::ModelVertex& v : m_torus.vertices) {
        const float ring = std::hypot(v.position.x, v.position.z) - tk::kRingRadius;
        EXPECT_NEAR(std::hypot(ring, v.position.y), tk::kTubeRadius, 1e-3f);
        nearest = std::min(nearest, tk::kCameraDistance - std::hypot(v.position.x, v.position.z));
    }
    EXPECT_NEAR(nearest, 3.0f, 1e-3f) << "the outer wall passes 3 units in front of the camera";
    // u and v rise across every face by at most one segment: no face wraps
    // the texture back at a seam.
    const float du = float(tk::kTextureTurns) / tk::kRingSegments, dv = 1.0f / tk::kTubeSegments;
    for (const gfx3d::Triangle& face : m_torus.triangles) {
        float u[3], v[3];
        for (int k = 0; k < 3; ++k) {
            u[k] = m_torus.screen_vertices[face.index[k]].u;
            v[k] = m_torus.screen_vertices[face.index[k]].v;
        }
        EXPECT_NEAR(*std::max_element(u, u + 3) - *std::min_element(u, u + 3), du, 1e-5f);
        EXPECT_NEAR(*std::max_element(v, v + 3) - *std::min_element(v, v + 3), dv, 1e-5f);
    }
}

// The scene never clears the picture: the vessel's inside, drawn
// depth-sorted with the cull sign +1, covers all 64,000 pixels at angle 0,
// the first frame's, so nothing of the scene before is left. At a few angles
// of each 11.25-degree turn (one ring segment: the picture repeats with that
// period) the tube's ceiling and floor, leaving the picture at a grazing
// angle where the column meets them, give faces less than a pixel wide,
// which the fill drops: a handful of pixels then keep the previous frame's.
TEST_F(TokamakGenerated, TorusCoversThePicture) {
    ASSERT_TRUE(gfx3d::pipeline_init().ok());
    ASSERT_TRUE(gfx3d::set_texture_slot(gfx3d::TextureSlot::Zero, texture().data.first(256 * 256)).ok());
    gfx3d::set_cull_sign(1);
    m_torus.draw_mode |= 1;
    std::vector<std::uint8_t> picture(gfx2d::kScreenPixels);
    const auto holes_at = [&](float angle) {
        std::fill(picture.begin(), picture.end(), kSentinel);
        gfx3d::Matrix4 m;
        gfx3d::rotation_translation(m, {0.0f, angle, 0.0f}, {0.0f, 0.0f, tk::kCameraDistance});
        gfx3d::transform_mesh(m_torus, m);
        gfx3d::begin_3d_frame(gfx3d::Framebuffer(picture.data(), gfx2d::kScreenPixels));
        gfx3d::draw_mesh(m_torus);
        gfx3d::end_3d_frame();
        EXPECT_LE(gfx3d::render_state().sort_pool_count, gfx3d::kSortPoolCapacity / 2) << "angle " << angle;
        return std::count(picture.begin(), picture.end(), kSentinel);
    };
    for (float angle : {0.0f, 11.25f, 90.0f, 180.0f, 360.0f}) EXPECT_EQ(holes_at(angle), 0) << "angle " << angle;
    constexpr int kSteps = 225;
    for (int step = 0; step < kSteps; ++step) {
        const float angle = 11.25f * float(step) / float(kSteps);
        EXPECT_LE(holes_at(angle), 16) << "angle " << angle;
    }
    gfx3d::pipeline_shutdown();
}

TEST(TokamakGenerator, SameBytesOnEveryRun) {
    if (!fs::exists(kGenerator)) GTEST_SKIP() << kGenerator << " is not built";
    const auto runs = scene_test::generate_twice(kGenerator, {"tokamak.zil", "torus.zmd"});
    ASSERT_FALSE(runs[0][0].empty());
    ASSERT_FALSE(runs[0][1].empty());
    EXPECT_TRUE(runs[0] == runs[1]);
}

}  // namespace
