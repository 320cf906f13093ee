// zu-art-land: writes "land.zil" for the Land scene.
//
// Stored order (the scene finds the map by name and the rest by position):
//   0      contour-bg          the map, 320 x 224, scrolled by offset     plain
//   1      land-strip          the instrument strip, key = first pixel    run-length
//   2-10   land-proj-01 .. 09  the proj panel's globe, 60 x 40, opaque    run-length
// The palette (palette.cpp) keeps the terrain's contour entries free for
// the scene to write.
#include <string>

#include "land_art.h"

namespace {

using artkit::Canvas;
using gfx2d::ImageStorage;

// The scene's first frames and a frame after the move into view, with the
// strip where it stands at those times, for review.
void write_previews(const artkit::GeneratorPaths& paths, const Canvas& map, const Canvas& strip,
                    const std::vector<Canvas>& proj) {
    const land_gen::Palette& p = land_gen::palette();
    for (int scroll : {0, 20}) {
        Canvas screen = artkit::crop(map, 0, scroll, land_gen::kScreenWidth, 200);
        artkit::paste(screen, strip, 0, 200 - land_gen::kStripHeight + 32 - scroll / 2, p.black);
        if (scroll) artkit::paste(screen, proj[0], 130, 105, std::uint8_t(255));
        artkit::take(artkit::write_png(paths.review("screen-" + std::to_string(scroll) + ".png"),
                                       artkit::render(screen, p.data, 3)));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const auto paths = artkit::take(artkit::GeneratorPaths::from_args("zu-art-land", {argv + 1, std::size_t(argc - 1)}));
    const land_gen::Palette& palette = land_gen::palette();
    artkit::LibraryBuilder library(palette.data);

    const Canvas map = land_gen::draw_map();
    artkit::take(library.add("contour-bg", map, palette.black, ImageStorage::Plain));
    const Canvas strip = land_gen::draw_strip();
    if (strip.at(0, 0) != palette.black) artkit::fail("the strip's first pixel must be its key");
    artkit::take(library.add("land-strip", strip, palette.black, ImageStorage::RunLength));
    const std::vector<Canvas> proj = land_gen::draw_proj_frames();
    for (std::size_t f = 0; f < proj.size(); ++f) {
        artkit::take(library.add("land-proj-0" + std::to_string(f + 1), proj[f], palette.black, ImageStorage::RunLength));
    }

    artkit::take(library.write(paths.pack("land.zil")));
    if (paths.reviewing()) {
        artkit::take(library.write_contact_sheet(paths.review("land.png")));
        write_previews(paths, map, strip, proj);
    }
    return 0;
}
