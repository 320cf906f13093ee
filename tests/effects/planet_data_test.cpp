// Planet's generated data against what the scene and the timeline expect:
// the globe's geometry and order, the library's images, palette and table,
// and the script's speeds for this model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "gfx2d/image_library.h"
#include "gfx3d/maths.h"
#include "gfx3d/model_file.h"
#include "gfx3d/pipeline.h"
#include "scene_fixture.h"

namespace {

namespace fs = std::filesystem;
using scene_test::read_file;

const fs::path kPackDir = fs::path(ZU_BINARY_DIR) / "pack";
const fs::path kGenerator = fs::path(ZU_BINARY_DIR) / "tools" / "planet_gen" / "zu-art-planet";
constexpr int kLightBlock = 128;
constexpr int kMapLevels = 3;  // the map uses light levels 0 to 2
constexpr int kSeenColumns = 96;

double angle(const gfx3d::Vector3& a, const gfx3d::Vector3& b) {
    return std::acos(std::clamp(double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z, -1.0, 1.0));
}

class PlanetData : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kPackDir / "planet.zil") || !fs::exists(kPackDir / "earth.zmd")) GTEST_SKIP() << "not built";
        m_library_bytes = read_file(kPackDir / "planet.zil");
        auto library = gfx2d::ImageLibrary::load(m_library_bytes, "planet.zil");
        ASSERT_TRUE(library.ok()) << library.error();
        m_library.emplace(std::move(library).value());
        auto mesh = gfx3d::load_model(read_file(kPackDir / "earth.zmd"), "earth.zmd");
        ASSERT_TRUE(mesh.ok()) << mesh.error();
        m_mesh = std::move(mesh).value();
    }

    const gfx2d::ImageLibrary& library() const { return *m_library; }
    const gfx3d::Mesh& mesh() const { return m_mesh; }

private:
    std::vector<std::uint8_t> m_library_bytes;
    std::optional<gfx2d::ImageLibrary> m_library;
    gfx3d::Mesh m_mesh;
};

TEST_F(PlanetData, GlobeIsPointsOnTheUnitSphereJoinedAlongTheCoast) {
    EXPECT_TRUE(mesh().triangles.empty());
    EXPECT_GT(mesh().vertices.size(), 1500u);
    for (const gfx3d::ModelVertex& v : mesh().vertices) {
        const float r = std::sqrt(v.position.x * v.position.x + v.position.y * v.position.y + v.position.z * v.position.z);
        ASSERT_NEAR(r, 1.0f, 1e-5f);
    }
    ASSERT_FALSE(mesh().edges.empty());
    for (std::size_t e = 0; e + 1 < mesh().edges.size(); e += 2) {
        const double step = angle(mesh().vertices[mesh().edges[e]].position, mesh().vertices[mesh().edges[e + 1]].position);
        EXPECT_LT(step, 4.0 * gfx3d::kDegreesToRadians) << "edge " << e / 2 << " joins points too far apart";
    }
}

// The points come in order of their distance from one place, so the reveal
// and the red spread grow outward from it. The first point stands in for
// that place, a step away at most.
TEST_F(PlanetData, PointsGrowOutwardFromOnePlace) {
    const gfx3d::Vector3 first = mesh().vertices.front().position;
    double farthest_so_far = 0;
    for (const gfx3d::ModelVertex& v : mesh().vertices) {
        const double d = angle(first, v.position);
        EXPECT_GT(d, farthest_so_far - 0.1) << "a point comes far out of order";
        farthest_so_far = std::max(farthest_so_far, d);
    }
}

// North up, east to the right, not mirrored; about 109 pixels across at the
// scene's distance, its lowest point above the beams' origin at row 160.
TEST_F(PlanetData, GlobeStandsUprightAboveTheEmitter) {
    ASSERT_TRUE(gfx3d::pipeline_init().ok());
    gfx3d::Mesh globe = mesh();
    gfx3d::Matrix4 m;
    gfx3d::rotation_translation(m, {0, 0, 0}, {0, 0, 4.8f});
    gfx3d::transform_mesh(globe, m);
    gfx3d::pipeline_shutdown();
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (const gfx3d::ScreenVertex& v : globe.screen_vertices) {
        left = std::min(left, v.x);
        right = std::max(right, v.x);
        top = std::min(top, v.y);
        bottom = std::max(bottom, v.y);
    }
    EXPECT_NEAR(right - left, 109.0f, 4.0f);
    EXPECT_NEAR((left + right) / 2, 160.0f, 3.0f);
    EXPECT_LT(bottom, 160.0f);
    EXPECT_GT(bottom, 150.0f);
    // The coder's city lies in the north-east of the side facing the viewer
    // at the start: it must show up and to the right, in front.
    const gfx3d::Vector3 home = mesh().vertices.front().position;
    EXPECT_GT(home.x, 0.0f);
    EXPECT_GT(home.y, 0.0f);
    EXPECT_LT(home.z, 0.0f);
}

TEST_F(PlanetData, LibraryHoldsTheScenesImagesInOrder) {
    struct Wanted {
        const char* name;
        int width, height;
    };
    constexpr Wanted wanted[] = {
        {"earth-proj", 320, 200}, {"additive_blend_lut", 256, 256}, {"kelvo-esque-a", 176, 200}, {"kelvo-esque-b", 176, 200}};
    ASSERT_EQ(library().count(), std::size(wanted));
    for (std::size_t i = 0; i < std::size(wanted); ++i) {
        EXPECT_EQ(library().at(i).name, wanted[i].name);
        EXPECT_EQ(library().at(i).width, wanted[i].width) << wanted[i].name;
        EXPECT_EQ(library().at(i).height, wanted[i].height) << wanted[i].name;
    }
}

// Entry 255 is the only pure red, so the scene's scan for the reddest entry
// picks it; nothing in the pictures uses it.
TEST_F(PlanetData, OnlyTheRedPointsEntryHasFullRed) {
    const auto palette = library().palette();
    for (int i = 0; i < 255; ++i) EXPECT_LT(palette[std::size_t(3 * i)], 63) << "entry " << i;
    EXPECT_EQ(palette[3 * 255], 63);
    EXPECT_EQ(palette[3 * 255 + 1], 0);
    EXPECT_EQ(palette[3 * 255 + 2], 0);
    for (std::size_t i : {std::size_t{0}, std::size_t{2}, std::size_t{3}}) {
        const std::vector<std::uint8_t> pixels = gfx2d::decode_image(library().at(i));
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 255), 0) << library().at(i).name;
    }
}

// The map stays in the light block's lower levels, so the globe's light
// added on top still shows; it is opaque, every pixel a light-block entry.
TEST_F(PlanetData, MapUsesTheLowLightLevelsOnly) {
    const std::vector<std::uint8_t> map = gfx2d::decode_image(library().at(0));
    const auto highest = *std::max_element(map.begin(), map.end());
    EXPECT_LT(highest, 16 * kMapLevels);
}

TEST_F(PlanetData, TableRaisesTheLightBlockByDepthAndKeepsOtherColours) {
    const std::vector<std::uint8_t> table = gfx2d::decode_image(library().at(1));
    struct Case {
        int row, column, expected;
    };
    constexpr Case cases[] = {
        {0, 37, 37},        // row 0 adds nothing
        {1, 37, 16 * 3 + 5},   // ceil(7 / 255) = 1 level more
        {36, 5, 16 + 5},       // ceil(252 / 255) = 1
        {37, 5, 32 + 5},       // ceil(259 / 255) = 2
        {255, 5, 16 * 7 + 5},  // 7 levels
        {255, 16 * 6 + 9, 16 * 7 + 9},  // capped at the top level
        {255, 127, 127},
        {255, 128, 128},   // the character's colours keep theirs
        {200, 255, 255},   // red stays red under a line
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table[std::size_t(c.row) * 256 + std::size_t(c.column)], c.expected)
            << "row " << c.row << ", column " << c.column;
    }
}

// Both frames share the key of the first, in the same place; the figure
// lies in the left columns, the part on the screen at rest.
TEST_F(PlanetData, CharacterFramesShareTheirKeyAndStayInTheSeenColumns) {
    const gfx2d::Image& a = library().at(2);
    const gfx2d::Image& b = library().at(3);
    EXPECT_EQ(a.key, b.key);
    for (const gfx2d::Image* frame : {&a, &b}) {
        const std::vector<std::uint8_t> pixels = gfx2d::decode_image(*frame);
        EXPECT_EQ(pixels[0], a.key) << frame->name;
        int figure = 0;
        for (int y = 0; y < frame->height; ++y) {
            for (int x = 0; x < frame->width; ++x) {
                const std::uint8_t p = pixels[std::size_t(y) * frame->width + std::size_t(x)];
                if (p == a.key) continue;
                ++figure;
                ASSERT_LT(x, kSeenColumns) << frame->name << " at " << x << ", " << y;
                ASSERT_GE(p, kLightBlock) << frame->name << ": the figure's colours sit above the light block";
            }
        }
        EXPECT_GT(figure, 4000) << frame->name;
    }
}

// The script's speeds fit this model: the points have grown before the red
// starts (6:48 at 7.2 rows a second from 6:8: about 5.5 s) and the last one
// turns red near 7:60 (8.3 s after 7:0).
TEST_F(PlanetData, ScriptSpeedsFitTheModel) {
    std::map<std::string, float> set = scene_test::script_settings();
    ASSERT_TRUE(set.contains("planet_reveal_speed") && set.contains("planet_intensify_speed") &&
                set.contains("planet_rotate_speed"));
    const float points = float(mesh().vertices.size());
    EXPECT_NEAR(points / set["planet_reveal_speed"], 5.55f, 0.1f);
    EXPECT_NEAR(points / set["planet_intensify_speed"], 8.3f, 0.1f);
    EXPECT_LT(set["planet_rotate_speed"], 0.0f) << "the Earth turns eastward";
}

TEST(PlanetGenerator, SameBytesOnEveryRun) {
    if (!fs::exists(kGenerator)) GTEST_SKIP() << kGenerator << " is not built";
    const auto runs = scene_test::generate_twice(kGenerator, {"planet.zil", "earth.zmd"});
    ASSERT_FALSE(runs[0][0].empty());
    ASSERT_FALSE(runs[0][1].empty());
    EXPECT_TRUE(runs[0] == runs[1]);
}

}  // namespace
