// zu-art-tun3d: writes the Tun3d scene's files.
//
//   tunnel.zil   "tunnel-tex", "lighting_lut", "earth-proj", all plain (the
//                scene copies each whole); the palette is laid out in art.h
//   tunnel.zua   the camera node "CameraPosition" (tunnel.h)
//   tunnel.zmd   the whole tube, draw mode 8 (the scene names it but draws
//                from the visibility table)
//   tunvis.bin   the visibility table, one entry per camera key
//
// Review: the library's contact sheet and stills of the flight drawn as the
// scene draws it.
#include <cstdio>
#include <string>

#include "effects/tun3d.h"
#include "gfx2d/image_library.h"
#include "gfx3d/depth_shade.h"
#include "gfx3d/model_file.h"
#include "gfx3d/pipeline.h"
#include "tools/tun3d_gen/art.h"
#include "tools/tun3d_gen/tunnel.h"

namespace {

using artkit::Canvas;

// Frames of the flight at a few times, with the Earth behind from 9 s.
void write_stills(const artkit::GeneratorPaths& paths, const gfx3d::VisibilityTable& table,
                  const gfx3d::Node& path, const Canvas& texture, const Canvas& lut, const Canvas& earth) {
    artkit::take(gfx3d::set_texture_slot(gfx3d::TextureSlot::Zero, texture.cells()));
    artkit::take(gfx3d::set_colour_table(lut.cells()));
    std::vector<gfx3d::ScreenVertex> screen(gfx3d::kMaxVisibleVertices);
    for (const float seconds : {0.5f, 2.0f, 3.5f, 5.0f, 6.5f, 8.0f, 9.0f, 9.9f, 20.0f, 31.9f}) {
        const std::size_t key = static_cast<std::size_t>(seconds * tun3d_gen::kKeysPerSecond);
        const gfx3d::Matrix4 view = tun3d_gen::camera_view(path, key, seconds, true);
        const gfx3d::VisibilitySet& set = table.entry(key);
        gfx3d::transform_depth_shaded(set.vertices, view, effects::kTun3dProjectionScale, screen);
        Canvas frame = seconds >= 9.0f && seconds < 12.0f ? earth : Canvas(320, 200, 0);
        gfx3d::begin_3d_frame(gfx3d::Framebuffer(frame.cells().data(), gfx2d::kScreenPixels));
        gfx3d::set_cull_sign(1);
        gfx3d::draw_depth_shaded(set.triangles, screen);
        gfx3d::end_3d_frame();
        char name[32];
        std::snprintf(name, sizeof name, "still-%04.1f.png", double(seconds));
        artkit::take(artkit::write_png(paths.review(name), artkit::render(frame, tun3d_gen::palette().builder.palette(), 2)));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const auto paths =
        artkit::take(artkit::GeneratorPaths::from_args("zu-art-tun3d", {argv + 1, std::size_t(argc - 1)}));
    const tun3d_gen::Palette& palette = tun3d_gen::palette();

    const Canvas texture = tun3d_gen::draw_tunnel_texture();
    const Canvas lut = tun3d_gen::draw_lighting_table();
    const Canvas earth = tun3d_gen::draw_earth();
    artkit::LibraryBuilder library(palette.builder.palette());
    artkit::take(library.add("tunnel-tex", texture, 0, gfx2d::ImageStorage::Plain));
    artkit::take(library.add("lighting_lut", lut, 0, gfx2d::ImageStorage::Plain));
    artkit::take(library.add("earth-proj", earth, 0, gfx2d::ImageStorage::Plain));
    artkit::take(library.write(paths.pack("tunnel.zil")));

    const gfx3d::AnimationSet camera = tun3d_gen::camera_path();
    artkit::take(artkit::write_file(paths.pack("tunnel.zua"), artkit::take(gfx3d::write_animation(camera))));
    const gfx3d::Node& path = camera.nodes.front();
    const gfx3d::Mesh tube = tun3d_gen::tunnel_model(path);
    artkit::take(artkit::write_file(paths.pack("tunnel.zmd"), artkit::take(gfx3d::write_model(tube))));

    const tun3d_gen::PipelineScope pipeline;
    const gfx3d::VisibilityTable table = tun3d_gen::visibility_table(tube, path);
    artkit::take(artkit::write_file(paths.pack("tunvis.bin"), artkit::take(gfx3d::write_visibility(table))));

    if (paths.reviewing()) {
        artkit::take(library.write_contact_sheet(paths.review("tunnel.png")));
        write_stills(paths, table, path, texture, lut, earth);
    }
    return 0;
}
