// Cost of one noise call in each dimension and of transforming one vertex.
#include <benchmark/benchmark.h>

#include <vector>

#include "gfx3d/maths.h"
#include "gfx3d/noise.h"

namespace {

// Steps small enough to stay near the origin but off the lattice, so every
// call walks a different simplex.
constexpr float kStep = 0.0137f;
// Once x passes 64 it drops back by 64, so the argument stays small and each step of 0.0137 keeps
// its precision; from 0.1 that takes about 4,664 calls.
constexpr float kWrap = 64.0f;
constexpr int kVertices = 4096;

// The caller's x lives across iterations and is stepped in place, so each call sees a new argument
// at the cost of one add and one compare.
float advance(float& x) {
    x += kStep;
    if (x > kWrap) x -= kWrap;
    return x;
}

void BM_Noise1(benchmark::State& state) {
    float x = 0.1f;
    for (auto _ : state) benchmark::DoNotOptimize(gfx3d::noise1(advance(x)));
}
BENCHMARK(BM_Noise1);

void BM_Noise2(benchmark::State& state) {
    float x = 0.1f;
    for (auto _ : state) {
        const float t = advance(x);
        // Every coordinate comes from one stepped t, scaled differently, so each dimension costs a
        // single advance per call.
        benchmark::DoNotOptimize(gfx3d::noise2(t, t * 0.7f));
    }
}
BENCHMARK(BM_Noise2);

void BM_Noise3(benchmark::State& state) {
    float x = 0.1f;
    for (auto _ : state) {
        const float t = advance(x);
        benchmark::DoNotOptimize(gfx3d::noise3(t, t * 0.7f, t * 1.3f));
    }
}
BENCHMARK(BM_Noise3);

void BM_Noise4(benchmark::State& state) {
    float x = 0.1f;
    for (auto _ : state) {
        const float t = advance(x);
        benchmark::DoNotOptimize(gfx3d::noise4(t, t * 0.7f, t * 1.3f, t * 0.4f));
    }
}
BENCHMARK(BM_Noise4);

void BM_TransformPoint(benchmark::State& state) {
    gfx3d::Matrix4 m;
    gfx3d::rotation_translation(m, {30.0f, 45.0f, 60.0f}, {0.0f, 0.0f, 9.0f});
    std::vector<gfx3d::Vector3> in(kVertices);
    std::vector<gfx3d::Vector3> out(kVertices);
    for (int i = 0; i < kVertices; ++i) {
        // Coordinates cycle with periods 17, 13 and 7, so neighbouring vertices differ; i = 20
        // gives (3, 7, 6).
        in[i] = {static_cast<float>(i % 17), static_cast<float>(i % 13), static_cast<float>(i % 7)};
    }
    for (auto _ : state) {
        for (int i = 0; i < kVertices; ++i) out[i] = gfx3d::transform_point(m, in[i]);
        // Marking the output and clobbering memory keeps the stores to out from being dropped as
        // unused.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_TransformPoint);

}  // namespace
