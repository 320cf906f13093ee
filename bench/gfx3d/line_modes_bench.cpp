// The line and point modes: the colour-table line over a fan of lines
// across the screen, and modes 9 (points) and 3 (coast edges) on the earth
// model as Planet draws it, each beside a memset of the bytes it writes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "gfx2d/video.h"
#include "gfx3d/line_modes.h"
#include "gfx3d/maths.h"
#include "gfx3d/model_file.h"
#include "gfx3d/pipeline.h"

namespace {

constexpr int kPixels = gfx2d::kScreenPixels;
constexpr int kFanLines = 64;
constexpr float kEarthDistance = 4.8f;
constexpr float kEarthTurn = -30.0f;

// The pipeline with a colour table and a 3D frame open on its own picture.
class Frame {
public:
    Frame() : m_target(kPixels, 0) {
        if (!gfx3d::pipeline_init().ok()) return;
        std::vector<std::uint8_t> table(gfx3d::kColourTableBytes);
        for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<std::uint8_t>((i >> 8) + (i & 0xFF));
        (void)gfx3d::set_colour_table(table);
        gfx3d::begin_3d_frame(gfx3d::Framebuffer(m_target.data(), kPixels));
    }
    ~Frame() {
        gfx3d::end_3d_frame();
        gfx3d::pipeline_shutdown();
    }

private:
    std::vector<std::uint8_t> m_target;
};

// Lines from the screen's centre out to points round its edge.
std::vector<std::pair<gfx3d::LineEnd, gfx3d::LineEnd>> fan() {
    std::vector<std::pair<gfx3d::LineEnd, gfx3d::LineEnd>> lines;
    for (int i = 0; i < kFanLines; ++i) {
        const float a = 6.2831853f * float(i) / kFanLines;
        lines.push_back({{160.0f, 100.0f, 0.5f}, {160.0f + 150.0f * std::cos(a), 100.0f + 95.0f * std::sin(a), 0.5f}});
    }
    return lines;
}

// The pixels each line writes: its longer axis, as the stepper counts them.
std::int64_t fan_pixels() {
    std::int64_t n = 0;
    for (const auto& [a, b] : fan()) {
        n += std::max(std::llabs(std::llround(std::ceil(b.x)) - std::llround(std::ceil(a.x))),
                      std::llabs(std::llround(std::ceil(b.y)) - std::llround(std::ceil(a.y))));
    }
    return n;
}

void BM_ColourTableLine(benchmark::State& state) {
    Frame frame;
    const auto lines = fan();
    for (auto _ : state) {
        for (const auto& [a, b] : lines) gfx3d::draw_line_colour_table(a, b, 3);
    }
    state.SetItemsProcessed(state.iterations() * fan_pixels());
}
BENCHMARK(BM_ColourTableLine);

// The earth model from the built pack, turned and shaded as Planet shows
// it: every point visible, shaded by depth.
std::optional<gfx3d::Mesh> earth() {
    std::ifstream in(std::string(ZU_BINARY_DIR) + "/pack/earth.zmd", std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto mesh = gfx3d::load_model(bytes, "earth.zmd");
    if (!mesh.ok()) return std::nullopt;
    gfx3d::Mesh m = std::move(mesh).value();
    gfx3d::Matrix4 matrix;
    gfx3d::rotation_translation(matrix, {0.0f, kEarthTurn, 0.0f}, {0.0f, 0.0f, kEarthDistance});
    gfx3d::transform_mesh(m, matrix);
    const float k = 255.0f / (m.nearest_depth - m.farthest_depth);
    for (std::size_t i = 0; i < m.screen_vertices.size(); ++i) {
        gfx3d::ScreenVertex& v = m.screen_vertices[i];
        v.colour = static_cast<std::uint16_t>((v.depth - m.farthest_depth) * k);
        gfx3d::set_vertex_visible(m, i, v.colour != 0);
    }
    return m;
}

std::int64_t visible_points(const gfx3d::Mesh& mesh) {
    std::int64_t n = 0;
    for (std::size_t i = 0; i < mesh.screen_vertices.size(); ++i) n += gfx3d::vertex_visible(mesh, i);
    return n;
}

std::int64_t edge_pixels(const gfx3d::Mesh& mesh) {
    std::int64_t n = 0;
    for (std::size_t e = 0; e + 1 < mesh.edges.size(); e += 2) {
        const gfx3d::ScreenVertex& a = mesh.screen_vertices[mesh.edges[e]];
        const gfx3d::ScreenVertex& b = mesh.screen_vertices[mesh.edges[e + 1]];
        if (a.colour == 0) continue;
        n += std::max(std::llabs(std::llround(std::ceil(b.x)) - std::llround(std::ceil(a.x))),
                      std::llabs(std::llround(std::ceil(b.y)) - std::llround(std::ceil(a.y))));
    }
    return n;
}

template <std::uint16_t kMode>
void BM_EarthMode(benchmark::State& state) {
    Frame frame;
    std::optional<gfx3d::Mesh> mesh = earth();
    if (!mesh) return state.SkipWithError("build the pack first: no pack/earth.zmd");
    mesh->draw_mode = kMode;
    for (auto _ : state) gfx3d::draw_mesh(*mesh);
    state.SetItemsProcessed(state.iterations() * (kMode == 9 ? visible_points(*mesh) : edge_pixels(*mesh)));
}
BENCHMARK(BM_EarthMode<9>)->Name("EarthMode/9_points");
BENCHMARK(BM_EarthMode<3>)->Name("EarthMode/3_coast_lines");

// What the bytes cost on their own: a memset of as many as each case writes.
void BM_MemsetBytes(benchmark::State& state) {
    std::vector<std::uint8_t> target(static_cast<std::size_t>(state.range(0)), 0);
    for (auto _ : state) {
        std::memset(target.data(), 7, target.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MemsetBytes)->Name("Memset/fan_line_pixels")->Arg(fan_pixels());
BENCHMARK(BM_MemsetBytes)->Name("Memset/earth_points")->Arg(earth() ? visible_points(*earth()) : 1);
BENCHMARK(BM_MemsetBytes)->Name("Memset/earth_coast_pixels")->Arg(earth() ? edge_pixels(*earth()) : 1);

}  // namespace
