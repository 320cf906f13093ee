// zu-art-planet: writes "planet.zil" and "earth.zmd" for the Planet scene,
// both from one land mask (land.cpp).
//
// Library, in stored order (the scene finds them by name, the character's
// second frame as the image after the first):
//   earth-proj          320 x 200, the map behind the globe         plain
//   additive_blend_lut  256 x 256, the colour table (palette.cpp)   run-length
//   kelvo-esque-a       176 x 200, the character toward the globe   run-length
//   kelvo-esque-b       176 x 200, her head turned to the viewer    run-length
// Both character frames use the key of "kelvo-esque-a". The palette layout
// is described in palette.cpp.
//
// Model: every point on the unit sphere, land dots and coast points in the
// order of their distance from the coder's city, coast edges, no faces
// (globe.cpp).
#include <cstdio>
#include <string>

#include "gfx2d/video.h"
#include "gfx3d/maths.h"
#include "gfx3d/model_file.h"
#include "gfx3d/pipeline.h"
#include "planet_art.h"

namespace {

using artkit::Canvas;
using gfx2d::ImageStorage;
using namespace planet_gen;

constexpr int kFigureRestX = 224;
constexpr float kDistance = 4.8f;

// The scene at a few moments, drawn through the real pipeline: the map, the
// globe turned by `turn` degrees with its points shaded by depth (the
// nearest `red` of them red) and its coast through the table, the character.
Canvas preview(const Canvas& map, const Globe& globe, const std::vector<std::uint8_t>& table, float turn, int red,
               const Canvas* figure) {
    Canvas screen = map;
    gfx3d::Mesh mesh = globe.mesh;
    artkit::take(gfx3d::pipeline_init());
    artkit::take(gfx3d::set_colour_table(table));
    gfx3d::begin_3d_frame(gfx3d::Framebuffer(screen.cells().data(), gfx2d::kScreenPixels));
    gfx3d::Matrix4 m;
    gfx3d::rotation_translation(m, {0, turn, 0}, {0, 0, kDistance});
    gfx3d::transform_mesh(mesh, m);
    const float k = 1.0f / (mesh.nearest_depth - mesh.farthest_depth);
    for (std::size_t i = 0; i < mesh.screen_vertices.size(); ++i) {
        gfx3d::ScreenVertex& v = mesh.screen_vertices[i];
        v.colour = std::uint16_t(int((v.depth - mesh.farthest_depth) * k * 255.0f) & 0xFF);
        if (int(i) < red) {
            v.colour = kRed;
            v.outcode |= gfx3d::kOutOpaquePoint;
        }
        gfx3d::set_vertex_visible(mesh, i, v.colour != 0);
    }
    mesh.draw_mode = 9;
    gfx3d::draw_mesh(mesh);
    mesh.draw_mode = 3;
    gfx3d::draw_mesh(mesh);
    gfx3d::end_3d_frame();
    gfx3d::pipeline_shutdown();
    if (figure) artkit::paste(screen, *figure, kFigureRestX, 0, kFigureKey);
    return screen;
}

void write_previews(const artkit::GeneratorPaths& paths, const Canvas& map, const Globe& globe,
                    const std::vector<std::uint8_t>& table, const Canvas& a, const Canvas& b) {
    struct Moment {
        const char* name;
        float turn;
        int red;
        const Canvas* figure;
    };
    const int points = int(globe.mesh.vertices.size());
    const Moment moments[] = {
        {"scene-europe", -20, 0, &a},
        {"scene-americas", 80, points / 3, &a},
        {"scene-asia", -110, points * 9 / 10, &b},
    };
    // The two frames' seen columns side by side, large.
    Canvas pair(2 * kFigureSeen, kFigureHeight, kBlack);
    artkit::paste(pair, artkit::crop(a, 0, 0, kFigureSeen, kFigureHeight, kFigureKey), 0, 0, kFigureKey);
    artkit::paste(pair, artkit::crop(b, 0, 0, kFigureSeen, kFigureHeight, kFigureKey), kFigureSeen, 0, kFigureKey);
    artkit::take(artkit::write_png(paths.review("figure.png"), artkit::render(pair, palette().data, 4)));
    for (const Moment& moment : moments) {
        artkit::take(artkit::write_png(paths.review(std::string(moment.name) + ".png"),
                                       artkit::render(preview(map, globe, table, moment.turn, moment.red, moment.figure),
                                                      palette().data, 3)));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const auto paths =
        artkit::take(artkit::GeneratorPaths::from_args("zu-art-planet", {argv + 1, std::size_t(argc - 1)}));
    const Palette& p = palette();

    const Globe globe = build_globe();
    artkit::take(artkit::write_file(paths.pack("earth.zmd"), artkit::take(gfx3d::write_model(globe.mesh))));
    std::printf("zu-art-planet: %zu points (%d land dots, %d on the coast), %zu coast edges\n",
                globe.mesh.vertices.size(), globe.land_dots, globe.coast_points, globe.mesh.edges.size() / 2);

    artkit::LibraryBuilder library(p.data);
    const Canvas map = draw_map();
    artkit::take(library.add("earth-proj", map, kBlack, ImageStorage::Plain));
    const std::vector<std::uint8_t> table = make_blend_table();
    Canvas lut(256, 256);
    std::copy(table.begin(), table.end(), lut.cells().begin());
    artkit::take(library.add("additive_blend_lut", lut, kBlack, ImageStorage::RunLength));
    const Canvas toward_globe = draw_figure(false);
    const Canvas facing_viewer = draw_figure(true);
    artkit::take(library.add("kelvo-esque-a", toward_globe, kFigureKey, ImageStorage::RunLength));
    artkit::take(library.add("kelvo-esque-b", facing_viewer, kFigureKey, ImageStorage::RunLength));
    artkit::take(library.write(paths.pack("planet.zil")));

    if (paths.reviewing()) {
        artkit::take(library.write_contact_sheet(paths.review("planet.png")));
        write_previews(paths, map, globe, table, toward_globe, facing_viewer);
    }
    return 0;
}
