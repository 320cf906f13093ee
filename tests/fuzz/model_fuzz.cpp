// Models: load, check the promises the pipeline relies on, write back and
// read again, then transform and draw the mesh through the 3D pipeline in
// three draw modes from a camera in front of it.
#include <array>
#include <cstdint>
#include <vector>

#include "gfx3d/maths.h"
#include "gfx3d/model_file.h"
#include "gfx3d/pipeline.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/pipeline_start.h"

ZU_FUZZ_TARGET {
    auto loaded = gfx3d::load_model(fuzz::bytes(data, size), "fuzz.zmd");
    if (!loaded) return 0;
    gfx3d::Mesh& mesh = loaded.value();
    const std::size_t vertices = mesh.vertices.size();
    fuzz::expect(mesh.screen_vertices.size() == vertices);
    for (const gfx3d::Triangle& triangle : mesh.triangles) {
        for (const std::uint16_t index : triangle.index) fuzz::expect(index < vertices);
    }
    for (const std::uint16_t index : mesh.edges) fuzz::expect(index < vertices);

    const auto written = gfx3d::write_model(mesh);
    if (written) {
        const auto again = gfx3d::load_model(written.value(), "again.zmd");
        fuzz::expect(again.ok() && again.value().vertices.size() == vertices &&
                     again.value().triangles.size() == mesh.triangles.size());
    }

    fuzz::start_pipeline();
    static std::array<std::uint8_t, gfx2d::kScreenPixels> screen{};
    gfx3d::Matrix4 camera;
    gfx3d::rotation_translation(camera, {20.0f, 30.0f, 0.0f}, {0.0f, 0.0f, 40.0f});
    for (const std::uint16_t mode : {std::uint16_t{0}, std::uint16_t{7}, std::uint16_t{8}, mesh.draw_mode}) {
        mesh.draw_mode = mode;
        gfx3d::begin_3d_frame(screen);
        gfx3d::transform_mesh(mesh, camera);
        gfx3d::draw_mesh(mesh);
        gfx3d::end_3d_frame();
    }
    return 0;
}
