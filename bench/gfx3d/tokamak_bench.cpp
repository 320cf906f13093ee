// Tokamak at the scene's sizes: the vessel drawn depth-sorted as the scene
// sees it, the sort alone (faces handed to a no-op) beside a copy of the
// pool's bytes, one frame of the six bolts' particle updates beside a copy
// of their bytes, and the row shake beside a copy of the picture. The fills'
// limit, a memset of the 64,000 pixels, is FullScreenMemset.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "core/random.h"
#include "effects/tokamak.h"
#include "gfx2d/video.h"
#include "gfx3d/depth_sort.h"
#include "gfx3d/model_file.h"
#include "gfx3d/particles.h"
#include "gfx3d/pipeline.h"
#include "gfx3d/render_state.h"

namespace {

namespace tk = effects::tokamak_scene;

constexpr int kPixels = gfx2d::kScreenPixels;
constexpr float kAngle = 40.0f;  // a turn with the column and both side tubes in view
// The bolts never move; a step of 0 keeps every life at 100 however long the
// benchmark runs, as the scene's lives never run out.
constexpr float kParticleStep = 0.0f;

// The generated vessel, as the scene loads it: mode 1, transformed at kAngle.
std::optional<gfx3d::Mesh> load_torus() {
    const auto path = std::filesystem::path(ZU_BINARY_DIR) / "pack" / "torus.zmd";
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto mesh = gfx3d::load_model(bytes, "torus.zmd");
    if (!mesh.ok()) return std::nullopt;
    gfx3d::Mesh torus = std::move(mesh).value();
    torus.draw_mode |= 1;
    gfx3d::Matrix4 m;
    gfx3d::rotation_translation(m, {0.0f, kAngle, 0.0f}, {0.0f, 0.0f, tk::kCameraDistance});
    gfx3d::transform_mesh(torus, m);
    return torus;
}

// The pipeline with a patterned texture and the scene's cull sign.
class Vessel {
public:
    Vessel() : m_target(kPixels, 0), m_torus(load_torus()) {
        if (!gfx3d::pipeline_init().ok()) return;
        std::vector<std::uint8_t> pattern(gfx3d::kTextureBytes);
        for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8));
        (void)gfx3d::set_texture_slot(gfx3d::TextureSlot::Zero, pattern);
        gfx3d::set_cull_sign(1);
    }
    ~Vessel() { gfx3d::pipeline_shutdown(); }

    bool ready(benchmark::State& state) {
        if (m_torus) return true;
        state.SkipWithError("build/pack/torus.zmd is not built");
        return false;
    }
    const gfx3d::Mesh& torus() const { return *m_torus; }
    gfx3d::Framebuffer target() { return gfx3d::Framebuffer(m_target.data(), kPixels); }

private:
    std::vector<std::uint8_t> m_target;
    std::optional<gfx3d::Mesh> m_torus;
};

void BM_TorusSorted(benchmark::State& state) {
    Vessel vessel;
    if (!vessel.ready(state)) return;
    for (auto _ : state) {
        gfx3d::begin_3d_frame(vessel.target());
        gfx3d::draw_mesh(vessel.torus());
        gfx3d::end_3d_frame();
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_TorusSorted);

void no_fill(const gfx3d::Mesh&, std::size_t face) { benchmark::DoNotOptimize(face); }

void BM_TorusSortOnly(benchmark::State& state) {
    Vessel vessel;
    if (!vessel.ready(state)) return;
    std::uint16_t records = 0;
    for (auto _ : state) {
        gfx3d::begin_3d_frame(vessel.target());
        gfx3d::draw_sorted(vessel.torus(), no_fill);
        records = gfx3d::render_state().sort_pool_count;
        gfx3d::end_3d_frame();
    }
    state.counters["records"] = records;
    state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_TorusSortOnly);

// The bytes the sort fills, copied: the least any sort of them could cost.
void BM_SortPoolMemcpy(benchmark::State& state) {
    Vessel vessel;
    if (!vessel.ready(state)) return;
    gfx3d::begin_3d_frame(vessel.target());
    gfx3d::draw_sorted(vessel.torus(), no_fill);
    const std::size_t records = gfx3d::render_state().sort_pool_count;
    gfx3d::end_3d_frame();
    std::vector<gfx3d::SortRecord> from(records), to(records);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), records * sizeof(gfx3d::SortRecord));
        benchmark::ClobberMemory();
    }
    state.counters["records"] = double(records);
    state.SetItemsProcessed(state.iterations() * std::int64_t(records));
}
BENCHMARK(BM_SortPoolMemcpy);

std::vector<gfx3d::ParticleSystem> bolt_systems() {
    std::vector<gfx3d::ParticleSystem> systems;
    gfx3d::Matrix4 m;
    gfx3d::rotation_translation(m, {0.0f, kAngle, 0.0f}, {0.0f, 0.0f, tk::kCameraDistance});
    for (std::size_t b = 0; b < tk::kBoltCount; ++b) {
        gfx3d::ParticleSystem& system = systems.emplace_back(gfx3d::create_particle_system(tk::kBoltParticles));
        system.matrix = m;
        for (std::size_t k = 0; k < tk::kBoltParticles; ++k) {
            gfx3d::Particle& p = system.particles[k];
            p.life = tk::kParticleLife;
            p.position = {15.0f - float(k % 8), float(k % 8) - 4.0f, float(b) - 3.0f};
        }
    }
    return systems;
}

void BM_BoltParticleFrame(benchmark::State& state) {
    std::vector<gfx3d::ParticleSystem> systems = bolt_systems();
    for (auto _ : state) {
        for (gfx3d::ParticleSystem& system : systems) {
            gfx3d::update_particle_system(system, kParticleStep, tk::kScreenCentreX, tk::kScreenCentreY);
        }
        benchmark::DoNotOptimize(systems.data());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(tk::kBoltCount * tk::kBoltParticles));
}
BENCHMARK(BM_BoltParticleFrame);

void BM_BoltParticleMemcpy(benchmark::State& state) {
    constexpr std::size_t kCount = tk::kBoltCount * tk::kBoltParticles;
    std::vector<gfx3d::Particle> from(kCount), to(kCount);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kCount * sizeof(gfx3d::Particle));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kCount));
}
BENCHMARK(BM_BoltParticleMemcpy);

void BM_RowShake(benchmark::State& state) {
    std::vector<std::uint8_t> rows(tk::kShakeBytes, 17);
    core::random_seed(0);
    for (auto _ : state) {
        tk::shake_rows(std::span<std::uint8_t, tk::kShakeBytes>(rows.data(), tk::kShakeBytes));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_RowShake);

void BM_PictureMemcpy(benchmark::State& state) {
    std::vector<std::uint8_t> from(kPixels, 17), to(kPixels);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kPixels);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_PictureMemcpy);

}  // namespace
