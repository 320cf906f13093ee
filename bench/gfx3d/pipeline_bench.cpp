// Fill rate of each triangle fill over a full-screen pair of triangles, beside
// a plain memset of the same 64,000 pixels (the fill limit), and the cost of
// transform_mesh per vertex.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx2d/video.h"
#include "gfx3d/maths.h"
#include "gfx3d/mesh.h"
#include "gfx3d/pipeline.h"
#include "gfx3d/rasteriser.h"

namespace {

using gfx3d::ScreenVertex;

constexpr int kPixels = gfx2d::kScreenPixels;
constexpr int kTransformVertices = 4096;
constexpr std::uint8_t kClearColour = 17;

// The pipeline with its tables filled and a 3D frame open on `target`.
class Frame {
public:
    Frame() : m_target(kPixels, 0) {
        if (!gfx3d::pipeline_init().ok()) return;
        std::vector<std::uint8_t> pattern(gfx3d::kTextureBytes);
        for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8));
        (void)gfx3d::set_texture_slot(gfx3d::TextureSlot::Zero, pattern);
        (void)gfx3d::set_colour_table(pattern);
        gfx3d::begin_3d_frame(target());
    }
    ~Frame() {
        gfx3d::end_3d_frame();
        gfx3d::pipeline_shutdown();
    }

    gfx3d::Framebuffer target() { return gfx3d::Framebuffer(m_target.data(), kPixels); }

    // A new frame, so every depth of the next fill beats the last one's.
    void next() {
        gfx3d::end_3d_frame();
        gfx3d::begin_3d_frame(target());
    }

private:
    std::vector<std::uint8_t> m_target;
};

ScreenVertex corner(float x, float y, float u, float v) {
    ScreenVertex out;
    out.x = x;
    out.y = y;
    out.depth = 0.5f + x / 4096.0f;  // a depth gradient, like a tilted face
    out.colour = static_cast<std::uint16_t>(x / 2.0f);
    out.u = u;
    out.v = v;
    return out;
}

const ScreenVertex kTopLeft = corner(0.0f, 0.0f, 0.0f, 0.0f);
const ScreenVertex kTopRight = corner(320.0f, 0.0f, 1.7f, 0.2f);
const ScreenVertex kBottomRight = corner(320.0f, 200.0f, 1.9f, 1.3f);
const ScreenVertex kBottomLeft = corner(0.0f, 200.0f, 0.2f, 1.1f);

template <void (*Fill)(const ScreenVertex&, const ScreenVertex&, const ScreenVertex&)>
void BM_FullScreen(benchmark::State& state) {
    Frame frame;
    for (auto _ : state) {
        Fill(kTopLeft, kTopRight, kBottomRight);
        Fill(kTopLeft, kBottomRight, kBottomLeft);
        frame.next();
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}

void dual(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) {
    gfx3d::draw_triangle_dual_texture_z({a, {a.v, a.u}}, {b, {b.v, b.u}}, {c, {c.v, c.u}});
}

BENCHMARK(BM_FullScreen<gfx3d::draw_triangle_gouraud_z>)->Name("FullScreen/gouraud_z");
BENCHMARK(BM_FullScreen<gfx3d::draw_triangle_texture>)->Name("FullScreen/texture");
BENCHMARK(BM_FullScreen<gfx3d::draw_triangle_texture_shade>)->Name("FullScreen/texture_shade");
BENCHMARK(BM_FullScreen<gfx3d::draw_triangle_texture_z>)->Name("FullScreen/texture_z");
BENCHMARK(BM_FullScreen<dual>)->Name("FullScreen/dual_texture_z");
BENCHMARK(BM_FullScreen<gfx3d::draw_triangle_flat_z>)->Name("FullScreen/flat_z");

// The fill limit: the same pixels written by the C library.
void BM_FullScreenMemset(benchmark::State& state) {
    std::vector<std::uint8_t> target(kPixels, 0);
    for (auto _ : state) {
        std::memset(target.data(), kClearColour, target.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_FullScreenMemset);

void BM_TransformMesh(benchmark::State& state) {
    Frame frame;
    gfx3d::Mesh mesh;
    gfx3d::create_mesh_arrays(mesh, kTransformVertices, 0, 0);
    for (int i = 0; i < kTransformVertices; ++i) {
        const auto f = static_cast<float>(i);
        mesh.vertices[static_cast<std::size_t>(i)].position = {f * 0.01f - 20.0f, f * 0.003f - 6.0f, f * 0.002f};
    }
    gfx3d::Matrix4 m;
    gfx3d::rotation_translation(m, {20.0f, 35.0f, 5.0f}, {0.0f, 0.0f, 30.0f});
    for (auto _ : state) {
        gfx3d::transform_mesh(mesh, m);
        benchmark::DoNotOptimize(mesh.screen_vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * kTransformVertices);
}
BENCHMARK(BM_TransformMesh);

}  // namespace
