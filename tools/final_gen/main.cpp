// zu-art-final: writes "final.zil" for the Final scene.
//
// Stored order (the scene addresses its images by position):
//   final-dawn-00 .. -09    the flat at first light, the coder   run-length
//                           breathing in his sleep; 320 x 260, so
//                           it covers the screen through the slide
//   final-crt-00 .. -06     the CRT and the wall above it,       run-length
//                           Sirel's sleep light swelling and
//                           fading; drawn at x = 32
//   final-clock-00 .. -06   the wall clock, its pendulum         run-length
//                           swinging; drawn at x = 292
// Every image is cut from the same composite, so the side images sit on the
// centre one without a seam, and all three move down together.
//
// Palette: the room palette (tools/room/palette.h) with the sky ramps
// (night 1 - 8, dusk 51 - 58) moved on to dawn. The scene fades it in from
// black and out to black as a whole, so it reserves no range.
#include <cstdio>
#include <string>

#include "dawn.h"
#include "tools/artkit/artkit.h"
#include "tools/room/layout.h"
#include "tools/room/palette.h"

namespace {

using artkit::Canvas;
using gfx2d::ImageStorage;

std::string numbered(const char* base, int number) {
    char name[64];
    std::snprintf(name, sizeof name, "%s-%02d", base, number);
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace final_gen;
    const auto paths = artkit::take(artkit::GeneratorPaths::from_args("zu-art-final", {argv + 1, std::size_t(argc - 1)}));
    const gfx2d::PaletteData palette = dawn_palette();
    artkit::LibraryBuilder library(palette);

    for (int f = 0; f < kBreathFrames; ++f) {
        artkit::take(library.add(numbered("final-dawn", f), draw_dawn(f, 0), room::kKey, ImageStorage::RunLength));
    }
    for (int f = 0; f < kSideFrames; ++f) {
        const Canvas crt = artkit::crop(draw_dawn(0, f), kLeftX, 0, kLeftWidth, kLeftHeight);
        artkit::take(library.add(numbered("final-crt", f), crt, room::kKey, ImageStorage::RunLength));
    }
    for (int f = 0; f < kSideFrames; ++f) {
        const Canvas clock = artkit::crop(draw_dawn(0, f), kRightX, 0, kRightWidth, kRightHeight);
        artkit::take(library.add(numbered("final-clock", f), clock, room::kKey, ImageStorage::RunLength));
    }

    artkit::take(library.write(paths.pack("final.zil")));
    if (paths.reviewing()) {
        artkit::take(library.write_contact_sheet(paths.review("final.png")));
        // Each loop's frames side by side, large, to judge the motion.
        auto strip = [&](const char* file, int frames, bool sides, room::Rect area) {
            Canvas sheet(frames * (area.width + 2), area.height, room::kBlack);
            for (int f = 0; f < frames; ++f) {
                const Canvas picture = sides ? draw_dawn(0, f) : draw_dawn(f, 0);
                artkit::paste(sheet, artkit::crop(picture, area.x, area.y, area.width, area.height), f * (area.width + 2), 0,
                              room::kKey);
            }
            artkit::take(artkit::write_png(paths.review(file), artkit::render(sheet, palette, 3)));
        };
        strip("coder.png", kBreathFrames, false, {80, 60, 70, 80});
        strip("crt.png", kSideFrames, true, {kLeftX, 80, kLeftWidth, 40});
        strip("clock.png", kSideFrames, true, {kRightX, 80, kRightWidth, 60});
        for (int f : {0, 3, 5}) {
            artkit::take(artkit::write_png(paths.review("dawn-" + std::to_string(f) + ".png"),
                                           artkit::render(draw_dawn(f, f % kSideFrames), palette, 3)));
        }
    }
    return 0;
}
