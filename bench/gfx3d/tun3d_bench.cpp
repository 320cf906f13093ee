// One Tun3d frame on the largest visibility entry (the entry transform and
// the shaded fills, far to near with no depth test) beside a memset of the
// 64,000 pixels it covers. Reads the generated tunnel files from the build's
// pack directory.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "effects/tun3d.h"
#include "gfx2d/image_library.h"
#include "gfx2d/video.h"
#include "gfx3d/depth_shade.h"
#include "gfx3d/node_animation.h"
#include "gfx3d/pipeline.h"
#include "gfx3d/visibility_file.h"

namespace {

// A missing file yields an empty vector; the status checks in the benchmark decide what that
// means.
std::vector<std::uint8_t> pack_file(const char* name) {
    std::ifstream in(std::string(ZU_BINARY_DIR) + "/pack/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_Tun3dFrame(benchmark::State& state) {
    auto camera = gfx3d::load_animation(pack_file("tunnel.zua"), "tunnel.zua");
    auto images = gfx2d::ImageLibrary::load(pack_file("tunnel.zil"), "tunnel.zil");
    if (!camera.ok() || camera->nodes.empty() || !images.ok()) {
        state.SkipWithError("the tunnel files are not built");
        return;
    }
    gfx3d::Node& path = camera->nodes.front();
    // The table is loaded against the path's key count, so it can only be read after the camera
    // has loaded.
    auto table = gfx3d::load_visibility(pack_file("tunvis.bin"), "tunvis.bin", path.keys.size());
    const gfx2d::Image* texture = images->find("tunnel-tex");
    const gfx2d::Image* lut = images->find("lighting_lut");
    if (!table.ok() || texture == nullptr || lut == nullptr || !gfx3d::pipeline_init().ok()) {
        state.SkipWithError("the tunnel files do not load");
        return;
    }
    (void)gfx3d::set_texture_slot(gfx3d::TextureSlot::Zero, texture->data);
    (void)gfx3d::set_colour_table(lut->data);

    // The key whose entry holds the most triangles, seen as the scene sees it.
    std::size_t key = 0;
    // A strictly larger count is needed to replace the pick, so a tie keeps the earlier key:
    // triangle counts 5, 9, 9 give key 1.
    for (std::size_t k = 0; k + 1 < table->entry_count(); ++k) {
        if (table->entry(k).triangles.size() > table->entry(key).triangles.size()) key = k;
    }
    // Setting both the key index and the time places the node on that key, and the look-ahead
    // point further along the path is the target the camera faces.
    path.c = key;
    path.t = path.keys[key].time;
    gfx3d::Matrix4 view;
    gfx3d::look_at(view, gfx3d::node_position(path),
                   gfx3d::node_position_at(path, path.t + effects::kTun3dLookAhead));
    const gfx3d::VisibilitySet& set = table->entry(key);
    // Both buffers are allocated once, outside the timed loop, so only the transform and the fills
    // are measured.
    std::vector<gfx3d::ScreenVertex> screen(gfx3d::kMaxVisibleVertices);
    std::vector<std::uint8_t> target(gfx2d::kScreenPixels);

    for (auto _ : state) {
        gfx3d::transform_depth_shaded(set.vertices, view, effects::kTun3dProjectionScale, screen);
        // The frame opens after the transform and closes each iteration, with the cull sign set
        // inside it before the fills.
        gfx3d::begin_3d_frame(gfx3d::Framebuffer(target.data(), gfx2d::kScreenPixels));
        gfx3d::set_cull_sign(1);
        gfx3d::draw_depth_shaded(set.triangles, screen);
        gfx3d::end_3d_frame();
        benchmark::DoNotOptimize(target.data());
    }
    // The counters report the size of the chosen entry, so timings on different tunnel builds can
    // be compared.
    state.counters["vertices"] = double(set.vertices.size());
    state.counters["triangles"] = double(set.triangles.size());
    // This is reached only after a successful init; each early return skips before init.
    gfx3d::pipeline_shutdown();
}
BENCHMARK(BM_Tun3dFrame);

// No item count is set, so this is read by its time per iteration against the frame's.
void BM_Tun3dMemset(benchmark::State& state) {
    std::vector<std::uint8_t> target(gfx2d::kScreenPixels);
    for (auto _ : state) {
        std::memset(target.data(), 0, target.size());
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(BM_Tun3dMemset);

}  // namespace
