// Planet's frame from the built pack: its update (the globe's transform,
// shades and slide) and its draw (the map, the points, the coast and the
// character), each beside a memcpy of one frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "effects/effects.h"
#include "gfx2d/video.h"
#include "gfx3d/pipeline.h"
#include "io/pack.h"
#include "zorvel/zorvel.h"

namespace {

constexpr float kFrameTime = 1.0f / 70.0f;

// The pack mounted, an offscreen window, the pipeline and the scene loaded
// and begun, its points all grown and the character at rest.
class PlanetFrame {
public:
    PlanetFrame() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (!io::mount(std::string(ZU_BINARY_DIR) + "/zu-sirel.dat")) return;
        Zorvel::TheWindow().SetVsync(false);
        if (!gfx2d::init_video(1, false, 1) || !gfx3d::pipeline_init()) return;
        if (effects::planet.init(0) != 1 || effects::planet.init(1) != 1) return;
        effects::planet.begin();
        effects::planet.events[0].handler(0);  // the character slides in
        for (int frame = 0; frame < 10 * 70; ++frame) effects::planet.update(kFrameTime);
        m_ready = true;
    }
    ~PlanetFrame() {
        effects::planet.shutdown();
        gfx3d::pipeline_shutdown();
        gfx2d::shutdown_video();
        io::unmount();
    }
    bool ready() const { return m_ready; }

private:
    bool m_ready = false;
};

// Set up once: the scene registers its cvars only once a run.
bool planet_ready() {
    static const PlanetFrame frame;
    return frame.ready();
}

void BM_PlanetUpdate(benchmark::State& state) {
    if (!planet_ready()) return state.SkipWithError("build the pack first: no zu-sirel.dat");
    for (auto _ : state) effects::planet.update(kFrameTime);
}
BENCHMARK(BM_PlanetUpdate);

void BM_PlanetDraw(benchmark::State& state) {
    if (!planet_ready()) return state.SkipWithError("build the pack first: no zu-sirel.dat");
    for (auto _ : state) effects::planet.draw();
    state.SetItemsProcessed(state.iterations() * gfx2d::kScreenPixels);
}
BENCHMARK(BM_PlanetDraw);

void BM_FrameMemcpy(benchmark::State& state) {
    std::vector<std::uint8_t> from(gfx2d::kScreenPixels, 3), to(gfx2d::kScreenPixels, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * gfx2d::kScreenPixels);
}
BENCHMARK(BM_FrameMemcpy);

}  // namespace
