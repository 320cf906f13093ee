// The Tun3d files as the generator writes them: the camera path closes with
// even steps, the tube faces its axis from inside, and each key's visibility
// set draws, in its own order and with no depth test, what the whole tube
// shows z-buffered.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <cmath>
#include <map>
#include <tuple>

#include "gfx2d/video.h"
#include "gfx3d/depth_shade.h"
#include "gfx3d/model_file.h"
#include "gfx3d/node_animation.h"
#include "gfx3d/pipeline.h"
#include "gfx3d/rasteriser.h"
#include "gfx3d/visibility_file.h"
#include "effects/tun3d.h"
#include "scene_fixture.h"
#include "tools/artkit/random.h"
#include "tools/tun3d_gen/tunnel.h"

namespace {

namespace fs = std::filesystem;
using scene_test::read_file;

const fs::path kPackDir = fs::path(ZU_BINARY_DIR) / "pack";
const fs::path kGenerator = fs::path(ZU_BINARY_DIR) / "tools" / "tun3d_gen" / "zu-art-tun3d";

struct Files {
    gfx3d::AnimationSet camera;
    gfx3d::Mesh tube;
    gfx3d::VisibilityTable table;
};

const Files& files() {
    static const Files loaded = [] {
        Files f;
        auto camera = gfx3d::load_animation(read_file(kPackDir / "tunnel.zua"), "tunnel.zua");
        EXPECT_TRUE(camera.ok()) << camera.error();
        if (camera.ok()) f.camera = std::move(camera.value());
        auto tube = gfx3d::load_model(read_file(kPackDir / "tunnel.zmd"), "tunnel.zmd");
        EXPECT_TRUE(tube.ok()) << tube.error();
        if (tube.ok()) f.tube = std::move(tube.value());
        const std::size_t keys = f.camera.nodes.empty() ? 0 : f.camera.nodes[0].keys.size();
        auto table = gfx3d::load_visibility(read_file(kPackDir / "tunvis.bin"), "tunvis.bin", keys);
        EXPECT_TRUE(table.ok()) << table.error();
        if (table.ok()) f.table = std::move(table.value());
        return f;
    }();
    return loaded;
}

float distance(const gfx3d::Vector3& a, const gfx3d::Vector3& b) {
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

TEST(Tun3dFiles, TheGeneratorWritesTheSameBytesEveryRun) {
    const auto runs = scene_test::generate_twice(kGenerator, {"tunnel.zil", "tunnel.zua", "tunnel.zmd", "tunvis.bin"});
    for (std::size_t f = 0; f < runs[0].size(); ++f) {
        EXPECT_FALSE(runs[0][f].empty()) << f;
        EXPECT_EQ(runs[0][f], runs[1][f]) << f;
    }
}

TEST(Tun3dFiles, TheCameraLoopClosesWithEvenSteps) {
    ASSERT_EQ(files().camera.nodes.size(), 1u);
    const gfx3d::Node& node = files().camera.nodes[0];
    EXPECT_EQ(node.name, "CameraPosition");
    ASSERT_EQ(node.keys.size(), std::size_t(tun3d_gen::kLapKeys + 1));
    EXPECT_EQ(node.keys.back().time, 32.0f);
    EXPECT_EQ(node.keys.back().position.x, node.keys.front().position.x) << "the last key sits on key 0";
    EXPECT_EQ(node.keys.back().position.y, node.keys.front().position.y);
    EXPECT_EQ(node.keys.back().position.z, node.keys.front().position.z);
    for (std::size_t k = 1; k < node.keys.size(); ++k) {
        EXPECT_NEAR(node.keys[k].time - node.keys[k - 1].time, 0.05f, 1e-5f) << k;
        EXPECT_NEAR(distance(node.keys[k].position, node.keys[k - 1].position), 0.25f, 0.0025f) << k;
    }
}

TEST(Tun3dFiles, EveryWallTriangleFacesTheAxis) {
    const gfx3d::Mesh& tube = files().tube;
    using tun3d_gen::kRings;
    using tun3d_gen::kSides;
    EXPECT_EQ(tube.draw_mode, 8);
    ASSERT_EQ(tube.vertices.size(), std::size_t((kRings + 1) * (kSides + 1)));
    ASSERT_EQ(tube.triangles.size(), std::size_t(kRings * kSides * 2));
    const auto at = [&](int ring, int side) { return tube.vertices[std::size_t(ring * (kSides + 1) + side)]; };
    for (int side = 0; side <= kSides; ++side) {
        EXPECT_EQ(distance(at(kRings, side).position, at(0, side).position), 0.0f) << "the closing ring sits on ring 0";
        EXPECT_EQ(at(kRings, side).v, float(tun3d_gen::kPeriodsPerLap)) << "whole periods per lap";
        EXPECT_EQ(at(0, side).u, 2.0f * float(side) / kSides);
    }
    for (std::size_t t = 0; t < tube.triangles.size(); ++t) {
        const int ring = int(t / (2 * kSides));
        gfx3d::Vector3 axis{};
        for (int side = 0; side < kSides; ++side) {
            for (const int r : {ring, ring + 1}) {
                axis.x += at(r, side).position.x / (2 * kSides);
                axis.y += at(r, side).position.y / (2 * kSides);
                axis.z += at(r, side).position.z / (2 * kSides);
            }
        }
        const auto& i = tube.triangles[t].index;
        const gfx3d::Vector3 a = tube.vertices[i[0]].position, b = tube.vertices[i[1]].position,
                             c = tube.vertices[i[2]].position;
        const gfx3d::Vector3 ab{b.x - a.x, b.y - a.y, b.z - a.z}, ac{c.x - a.x, c.y - a.y, c.z - a.z};
        const gfx3d::Vector3 inward{axis.x - a.x, axis.y - a.y, axis.z - a.z};
        // Screen y points down, so faces the cull sign +1 draws wind this way
        // round in the world when seen from the axis.
        EXPECT_LT(gfx3d::dot(gfx3d::cross(ab, ac), inward), 0.0f) << "triangle " << t;
    }
}

// Finds the tube's triangle that an entry's triangle copies, by its
// vertices' positions and texture coordinates.
class TriangleNames {
public:
    explicit TriangleNames(const gfx3d::Mesh& tube) {
        for (std::size_t v = 0; v < tube.vertices.size(); ++v) m_vertices[key(tube.vertices[v])] = int(v);
        for (std::size_t t = 0; t < tube.triangles.size(); ++t) {
            const auto& i = tube.triangles[t].index;
            m_triangles[{i[0], i[1], i[2]}] = std::uint16_t(t);
        }
    }

    std::uint16_t name(const gfx3d::VisibilitySet& set, const gfx3d::Triangle& triangle) const {
        std::array<int, 3> tube_vertices{};
        for (int k = 0; k < 3; ++k) {
            const auto found = m_vertices.find(key(set.vertices[triangle.index[k]]));
            if (found == m_vertices.end()) return tun3d_gen::kNoTriangle;
            tube_vertices[k] = found->second;
        }
        const auto found = m_triangles.find({tube_vertices[0], tube_vertices[1], tube_vertices[2]});
        return found == m_triangles.end() ? tun3d_gen::kNoTriangle : found->second;
    }

    bool tube_vertices(const gfx3d::VisibilitySet& set, const gfx3d::Triangle& triangle) const {
        return std::ranges::all_of(triangle.index,
                                   [&](std::uint16_t v) { return m_vertices.contains(key(set.vertices[v])); });
    }

private:
    using VertexKey = std::tuple<float, float, float, float, float>;
    static VertexKey key(const gfx3d::ModelVertex& v) { return {v.position.x, v.position.y, v.position.z, v.u, v.v}; }
    std::map<VertexKey, int> m_vertices;
    std::map<std::tuple<int, int, int>, std::uint16_t> m_triangles;
};

// Which tube triangle each pixel shows when the set is drawn as the scene
// draws it: in its order, with the shaded fill and no depth test. The fill
// writes colour_table[shade row x 256 + texel]: with texel 0 everywhere and
// row r holding r, a constant shade writes one byte of the triangle's number.
std::vector<std::uint16_t> entry_owners(const gfx3d::VisibilitySet& set, std::span<const std::uint16_t> names,
                                        const gfx3d::Matrix4& view) {
    std::vector<gfx3d::ScreenVertex> screen(set.vertices.size());
    gfx3d::transform_depth_shaded(set.vertices, view, effects::kTun3dProjectionScale, screen);
    std::vector<std::uint8_t> picture(gfx2d::kScreenPixels);
    std::vector<std::uint16_t> owners(gfx2d::kScreenPixels, 0);
    for (const int shift : {0, 8}) {
        std::fill(picture.begin(), picture.end(), std::uint8_t{0xFF});
        gfx3d::begin_3d_frame(gfx3d::Framebuffer(picture.data(), gfx2d::kScreenPixels));
        gfx3d::set_cull_sign(1);
        for (std::size_t t = 0; t < set.triangles.size(); ++t) {
            std::array<gfx3d::ScreenVertex, 3> v;
            for (int k = 0; k < 3; ++k) v[k] = screen[set.triangles[t].index[k]];
            if (gfx3d::depth_shaded_rejected(v[0], v[1], v[2])) continue;
            for (auto& vertex : v) vertex.depth = float((names[t] >> shift) & 0xFF) + 0.5f;
            gfx3d::draw_triangle_texture_shade(v[0], v[1], v[2]);
        }
        gfx3d::end_3d_frame();
        for (std::size_t i = 0; i < owners.size(); ++i) owners[i] |= std::uint16_t(picture[i] << shift);
    }
    return owners;
}

// Whether the triangle has a vertex nearer than the shade's black depth.
bool lit(const gfx3d::Mesh& tube, std::uint16_t t, const gfx3d::Matrix4& view) {
    if (t == tun3d_gen::kNoTriangle) return false;
    for (const std::uint16_t v : tube.triangles[t].index) {
        const gfx3d::Vector3& p = tube.vertices[v].position;
        if (p.x * view[2] + p.y * view[6] + p.z * view[10] + view[14] < gfx3d::kShadeFarDepth) return true;
    }
    return false;
}

// The pipeline set up for entry_owners: texel 0 everywhere, and row r of the
// colour table holding r.
class OwnersPipeline {
public:
    OwnersPipeline() {
        EXPECT_TRUE(
            gfx3d::set_texture_slot(gfx3d::TextureSlot::Zero, std::vector<std::uint8_t>(gfx3d::kTextureBytes, 0)).ok());
        std::vector<std::uint8_t> rows(gfx3d::kColourTableBytes);
        for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = std::uint8_t(i >> 8);
        EXPECT_TRUE(gfx3d::set_colour_table(rows).ok());
    }

private:
    tun3d_gen::PipelineScope m_scope;
};

TEST(Tun3dFiles, EachEntryDrawsWhatTheWholeTubeShows) {
    const Files& f = files();
    ASSERT_FALSE(f.camera.nodes.empty());
    const gfx3d::Node& path = f.camera.nodes[0];
    const OwnersPipeline pipeline;

    // Every triangle is the tube's, but for the sets that see the Earth: they
    // end in one ring of long faces between two of the tube's rings (one
    // ring apart, they are the tube's own).
    std::vector<bool> sees_earth(f.table.sets.size(), false);
    for (auto key = std::size_t(tun3d_gen::kEarthSeenFrom * tun3d_gen::kKeysPerSecond + 0.5f);
         key < std::size_t(tun3d_gen::kEarthSeenTo * tun3d_gen::kKeysPerSecond + 0.5f); ++key) {
        sees_earth[f.table.entry_sets[key]] = true;
    }
    const TriangleNames naming(f.tube);
    std::vector<std::vector<std::uint16_t>> names(f.table.sets.size());
    for (std::size_t s = 0; s < f.table.sets.size(); ++s) {
        int long_faces = 0;
        for (const gfx3d::Triangle& t : f.table.sets[s].triangles) {
            names[s].push_back(naming.name(f.table.sets[s], t));
            if (names[s].back() != tun3d_gen::kNoTriangle) continue;
            ASSERT_TRUE(naming.tube_vertices(f.table.sets[s], t)) << "set " << s << " holds a vertex not in the tube";
            ++long_faces;
        }
        EXPECT_LE(long_faces, sees_earth[s] ? 2 * tun3d_gen::kSides : 0) << "set " << s;
    }
    std::vector<std::uint32_t> whole(f.tube.triangles.size());
    for (std::uint32_t t = 0; t < whole.size(); ++t) whole[t] = t;

    // Poses between the samples the table was built from.
    constexpr int kPoses = 200;
    constexpr int kFewPixels = 16;
    artkit::Rng rng(0x7E57);
    int worst = 0;
    for (int pose = 0; pose < kPoses; ++pose) {
        const auto key = std::size_t(rng.range(0, tun3d_gen::kLapKeys - 1));
        const float time = path.keys[key].time + rng.unit() * tun3d_gen::kKeyStep;
        const bool rounding = rng.chance(0.5f);
        const gfx3d::Matrix4 view = tun3d_gen::camera_view(path, key, time, rounding);
        const auto expected = tun3d_gen::triangle_owners(f.tube, whole, view);
        const auto drawn = entry_owners(f.table.entry(key), names[f.table.entry_sets[key]], view);
        int differing = 0, shown = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const std::uint16_t want = lit(f.tube, expected[i], view) ? expected[i] : tun3d_gen::kNoTriangle;
            const std::uint16_t got = lit(f.tube, drawn[i], view) ? drawn[i] : tun3d_gen::kNoTriangle;
            differing += want != got;
            shown += want != tun3d_gen::kNoTriangle;
        }
        worst = std::max(worst, differing);
        EXPECT_LE(differing, kFewPixels) << "key " << key << " at " << time << (rounding ? " rounding" : " truncating");
        EXPECT_GT(shown, int(gfx2d::kScreenPixels) / 2) << "the tunnel fills most of the picture";
    }
    std::printf("worst pose: %d pixels differ\n", worst);
}

// After the flash the Earth shows where the tunnel's set ends. Frame by
// frame as the scene flies at 70 Hz (and at 60 Hz), along the stretch from
// which the Earth is seen, that window grows as the camera nears the
// tunnel's end: no frame takes a ring of it away at once, and none widens it
// by much more than the approach does.
TEST(Tun3dFiles, TheEarthsWindowChangesSmoothlyFrameByFrame) {
    const Files& f = files();
    ASSERT_FALSE(f.camera.nodes.empty());
    const gfx3d::Node& path = f.camera.nodes[0];
    const OwnersPipeline pipeline;
    const auto window = [&](float time) {
        const auto key = std::size_t(time * float(tun3d_gen::kKeysPerSecond));
        const gfx3d::VisibilitySet& set = f.table.entry(key);
        const std::vector<std::uint16_t> unnamed(set.triangles.size(), 0);
        const auto owners = entry_owners(set, unnamed, tun3d_gen::camera_view(path, key, time, true));
        return int(std::count(owners.begin(), owners.end(), tun3d_gen::kNoTriangle));
    };
    // Pixels come and go along the window's edge as it moves by fractions of
    // a pixel; a ring taken away at once is a fifth of the window.
    constexpr int kSmallestWindow = 2000;  // pixels: the Earth is seen
    constexpr float kMostGrowth = 0.025f;  // of the window, in one frame
    constexpr float kMostShrink = 0.015f;
    for (const int rate : {70, 60}) {
        int previous = -1, frame = 0;
        for (float time = tun3d_gen::kEarthSeenFrom; time < tun3d_gen::kEarthSeenTo; time += 1.0f / float(rate)) {
            const int now = window(time);
            EXPECT_GT(now, kSmallestWindow) << rate << " Hz at " << time << " s";
            if (previous >= 0) {
                EXPECT_GE(now - previous, -int(kMostShrink * float(previous))) << rate << " Hz at " << time << " s";
                EXPECT_LE(now - previous, int(kMostGrowth * float(previous))) << rate << " Hz at " << time << " s";
            }
            previous = now;
            ++frame;
        }
        EXPECT_GT(frame, rate) << "more than a second of frames";
    }
}

}  // namespace
