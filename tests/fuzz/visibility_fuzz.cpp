// Visibility tables: the first byte is the camera's key count, the rest the
// file. Load, check the promises drawing relies on, write back and read
// again, then transform every entry into a buffer of the scene's size and
// draw it through the shaded fill, as the scene does each frame.
#include <array>
#include <cstdint>
#include <vector>

#include "gfx3d/depth_shade.h"
#include "gfx3d/maths.h"
#include "gfx3d/pipeline.h"
#include "gfx3d/visibility_file.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/pipeline_start.h"

ZU_FUZZ_TARGET {
    if (size < 1) return 0;
    const std::size_t keys = data[0];
    auto loaded = gfx3d::load_visibility(fuzz::bytes(data + 1, size - 1), "fuzz.bin", keys);
    if (!loaded) return 0;
    const gfx3d::VisibilityTable& table = loaded.value();
    fuzz::expect(table.entry_count() == keys);
    for (std::size_t k = 0; k < keys; ++k) {
        fuzz::expect(table.entry_sets[k] < table.sets.size());
        const gfx3d::VisibilitySet& set = table.entry(k);
        fuzz::expect(set.vertices.size() <= gfx3d::kMaxVisibleVertices);
        for (const gfx3d::Triangle& triangle : set.triangles) {
            for (const std::uint16_t index : triangle.index) fuzz::expect(index < set.vertices.size());
        }
    }
    const auto written = gfx3d::write_visibility(table);
    fuzz::expect(written.ok());
    const auto again = gfx3d::load_visibility(written.value(), "again.bin", keys);
    fuzz::expect(again.ok() && again.value().sets.size() == table.sets.size());

    fuzz::start_pipeline();
    static std::array<std::uint8_t, gfx2d::kScreenPixels> screen{};
    static std::vector<gfx3d::ScreenVertex> vertices(gfx3d::kMaxVisibleVertices);
    gfx3d::Matrix4 view;
    gfx3d::look_at(view, {0.0f, 0.5f, -3.0f}, {0.0f, 0.0f, 1.0f});
    gfx3d::set_cull_sign(1);
    for (std::size_t k = 0; k < keys; ++k) {
        const gfx3d::VisibilitySet& set = table.entry(k);
        gfx3d::transform_depth_shaded(set.vertices, view, 571.0f, vertices);
        gfx3d::begin_3d_frame(screen);
        gfx3d::draw_depth_shaded(set.triangles, vertices);
        gfx3d::end_3d_frame();
    }
    return 0;
}
