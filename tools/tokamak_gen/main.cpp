// zu-art-tokamak: writes "tokamak.zil" and "torus.zmd" for the Tokamak scene.
//
//   tokamak.zil   one image, "tokamak-texture", 256 x 256, plain (the scene
//                 copies it into a texture slot); its palette is the scene's
//   torus.zmd     the vessel (torus.cpp), draw mode 0: the scene sets bit 0
//                 and draws it depth-sorted
//
// For review: the library's contact sheet and stills of the vessel as the
// scene shows it (the camera 24 units from the axis, the torus turned by a
// few angles), drawn through the pipeline itself.
#include <string>
#include <vector>

#include "effects/tokamak.h"
#include "gfx3d/maths.h"
#include "gfx3d/model_file.h"
#include "gfx3d/pipeline.h"
#include "tokamak_art.h"

namespace {

using artkit::Canvas;
using namespace effects::tokamak_scene;

constexpr std::uint8_t kUnfilled = 253;  // shows holes in the stills: never in the texture
constexpr float kStillAngles[] = {0.0f, 5.625f, 40.0f, 97.0f};

void write_stills(const artkit::GeneratorPaths& paths, const Canvas& wall, const std::vector<std::uint8_t>& model) {
    const tokamak_gen::Palette& p = tokamak_gen::palette();
    // Read back from the file, as the scene loads it (with u and v in the screen vertices).
    gfx3d::Mesh mesh = artkit::take(gfx3d::load_model(model, "torus.zmd"));
    artkit::take(gfx3d::pipeline_init());
    artkit::take(gfx3d::set_texture_slot(gfx3d::TextureSlot::Zero, wall.cells()));
    gfx3d::set_cull_sign(1);
    mesh.draw_mode |= 1;
    gfx2d::PaletteData shown = p.data;
    shown[3 * kUnfilled + 0] = 63;  // holes in loud magenta
    shown[3 * kUnfilled + 1] = 0;
    shown[3 * kUnfilled + 2] = 63;
    int n = 0;
    for (float angle : kStillAngles) {
        Canvas screen(gfx2d::kScreenWidth, gfx2d::kScreenHeight, kUnfilled);
        gfx3d::Matrix4 m;
        gfx3d::rotation_translation(m, {0.0f, angle, 0.0f}, {0.0f, 0.0f, kCameraDistance});
        gfx3d::transform_mesh(mesh, m);
        gfx3d::begin_3d_frame(gfx3d::Framebuffer(screen.cells().data(), gfx2d::kScreenPixels));
        gfx3d::draw_mesh(mesh);
        gfx3d::end_3d_frame();
        artkit::take(artkit::write_png(paths.review("still-" + std::to_string(n++) + ".png"),
                                       artkit::render(screen, shown, 3)));
    }
    gfx3d::pipeline_shutdown();
}

}  // namespace

int main(int argc, char** argv) {
    const auto paths =
        artkit::take(artkit::GeneratorPaths::from_args("zu-art-tokamak", {argv + 1, std::size_t(argc - 1)}));
    const tokamak_gen::Palette& palette = tokamak_gen::palette();
    artkit::LibraryBuilder library(palette.data);
    const Canvas wall = tokamak_gen::draw_wall();
    artkit::take(library.add("tokamak-texture", wall, 0, gfx2d::ImageStorage::Plain));
    artkit::take(library.write(paths.pack("tokamak.zil")));

    const gfx3d::Mesh torus = tokamak_gen::build_torus();
    const std::vector<std::uint8_t> model = artkit::take(gfx3d::write_model(torus));
    artkit::take(artkit::write_file(paths.pack("torus.zmd"), model));

    if (paths.reviewing()) {
        artkit::take(library.write_contact_sheet(paths.review("tokamak.png")));
        write_stills(paths, wall, model);
    }
    return 0;
}
