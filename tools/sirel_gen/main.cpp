// zu-art-sirel: writes "sirel.zil" for the Sirel scene.
//
// Stored order (the scene takes the texture and the intro frames by
// position, the rest by name):
//   0      sirel-face            Sirel's face, a 256 x 256 tile       plain
//   1-12   screen-boot-01 .. 12  the tube powering on, 320 x 200      plain
//   13     screen-01             the bezel, glass in key colour 1     plain
//   14     screen-01-shine       the glass's shine, key 0             run-length
//   15     screen-01-glitch      the torn status window               run-length
// The palette layout is described in sirel_art.h.
#include <string>

#include "sirel_art.h"

int main(int argc, char** argv) {
    using artkit::Canvas;
    using gfx2d::ImageStorage;
    const auto paths = artkit::take(artkit::GeneratorPaths::from_args("zu-art-sirel", {argv + 1, std::size_t(argc - 1)}));
    const sirel_gen::Palette& palette = sirel_gen::palette();
    artkit::LibraryBuilder library(palette.data);

    artkit::take(library.add("sirel-face", sirel_gen::draw_texture(), palette.black, ImageStorage::Plain));
    const Canvas bezel = sirel_gen::draw_bezel();
    if (bezel.at(sirel_gen::kKeyX, sirel_gen::kKeyY) != palette.glass) artkit::fail("the bezel's key pixel must be glass");
    const std::vector<Canvas> intro = sirel_gen::draw_intro(bezel);
    for (std::size_t f = 0; f < intro.size(); ++f) {
        const std::string number = std::to_string(f + 1);
        const std::string name = "screen-boot-" + std::string(number.size() < 2 ? "0" : "") + number;
        artkit::take(library.add(name, intro[f], palette.black, ImageStorage::Plain));
    }
    artkit::take(library.add("screen-01", bezel, palette.glass, ImageStorage::Plain));
    const Canvas shine = sirel_gen::draw_shine();
    artkit::take(library.add("screen-01-shine", shine, palette.black, ImageStorage::RunLength));
    const Canvas glitch = sirel_gen::draw_glitch();
    artkit::take(library.add("screen-01-glitch", glitch, palette.black, ImageStorage::RunLength));

    artkit::take(library.write(paths.pack("sirel.zil")));
    if (paths.reviewing()) {
        artkit::take(library.write_contact_sheet(paths.review("sirel.png")));
        // The last intro frame as the scene shows it: shine and glitch on.
        Canvas screen = intro.back();
        artkit::paste(screen, shine, sirel_gen::kShineX, sirel_gen::kShineY, palette.black);
        artkit::paste(screen, glitch, sirel_gen::kGlitchX, sirel_gen::kGlitchY, std::uint8_t(255));
        artkit::take(artkit::write_png(paths.review("screen.png"), artkit::render(screen, palette.data, 3)));
        artkit::take(artkit::write_png(paths.review("face.png"),
                                       artkit::render(sirel_gen::draw_texture(), palette.data, 2)));
    }
    return 0;
}
