// zu-art-credits: writes "credits.zil" and "zulogo.zil" for the Credits scene.
//
// "credits.zil", in the room palette (tools/room/palette.h) with the font
// colours at 240 - 251 (tools/fonts/fonts.h); stored order, the silhouette's
// frames following its first as the scene addresses them by position:
//   room-city-64c                         the city and the river, 334 x    run-length
//                                         180, scrolls, drawn at row 20
//   room-city-b01, room-city-b02          the lights overlays, city-sized  run-length (key 255)
//   room-silhouette1 .. room-silhouette11 the room around the window and   run-length (key 255)
//                                         the coder, 320 x 200 at (0, 0)
//   font-upper, font-lower                the glyph sheets                 plain
// "zulogo.zil": one image, "zu-logo", with the logo palette (logo.h); its
// top-left pixel, black, is its key.
#include <cstdio>
#include <string>

#include "logo.h"
#include "night.h"
#include "tools/artkit/artkit.h"
#include "tools/fonts/fonts.h"
#include "tools/room/layout.h"
#include "tools/room/palette.h"

namespace {

using artkit::Canvas;
using gfx2d::ImageStorage;

constexpr int kLogoReviewScale = 3;

// The scene's picture at one moment, for review: city at its scroll, the
// lights on or off, one silhouette frame.
Canvas compose(const room::City& city, const Canvas* lights, const Canvas& silhouette, int city_x) {
    Canvas screen(room::kRoomWidth, room::kRoomHeight, room::kBlack);
    artkit::paste(screen, city.pixels, city_x, room::kCityY, room::kKey);
    if (lights) artkit::paste(screen, *lights, city_x, room::kCityY, room::kKey);
    artkit::paste(screen, silhouette, 0, 0, room::kKey);
    return screen;
}

}  // namespace

int main(int argc, char** argv) {
    const auto paths = artkit::take(artkit::GeneratorPaths::from_args("zu-art-credits", {argv + 1, std::size_t(argc - 1)}));

    gfx2d::PaletteData palette = room::palette().data;
    fonts::write_colours(palette);
    artkit::LibraryBuilder library(palette);
    const room::City city = credits_gen::draw_credits_city();
    artkit::take(library.add("room-city-64c", city.pixels, room::kKey, ImageStorage::RunLength));
    const auto lights = credits_gen::draw_lights(city);
    artkit::take(library.add("room-city-b01", lights[0], room::kKey, ImageStorage::RunLength));
    artkit::take(library.add("room-city-b02", lights[1], room::kKey, ImageStorage::RunLength));
    const auto silhouettes = credits_gen::draw_silhouettes();
    for (std::size_t f = 0; f < silhouettes.size(); ++f) {
        artkit::take(library.add("room-silhouette" + std::to_string(f + 1), silhouettes[f], room::kKey, ImageStorage::RunLength));
    }
    artkit::take(fonts::add_sheet(library, fonts::Face::Upper));
    artkit::take(fonts::add_sheet(library, fonts::Face::Lower));
    artkit::take(library.write(paths.pack("credits.zil")));

    const credits_gen::Logo logo = credits_gen::draw_logo();
    artkit::LibraryBuilder logo_library(logo.palette);
    artkit::take(logo_library.add("zu-logo", logo.pixels, logo.pixels.at(0, 0), ImageStorage::RunLength));
    artkit::take(logo_library.write(paths.pack("zulogo.zil")));

    if (paths.reviewing()) {
        artkit::take(library.write_contact_sheet(paths.review("credits.png")));
        artkit::take(artkit::write_png(paths.review("logo.png"), artkit::render(logo.pixels, logo.palette, kLogoReviewScale)));
        const int last = credits_gen::kSilhouetteFrames - 1;
        artkit::take(artkit::write_png(paths.review("scene-start.png"),
                                       artkit::render(compose(city, &lights[0], silhouettes[0], 0), palette, 3)));
        artkit::take(artkit::write_png(paths.review("scene-end.png"),
                                       artkit::render(compose(city, &lights[1], silhouettes[std::size_t(last)],
                                                              -credits_gen::kCityScroll), palette, 3)));
        artkit::take(artkit::write_png(paths.review("scene-dark.png"),
                                       artkit::render(compose(city, nullptr, silhouettes[5], -7), palette, 3)));
    }
    return 0;
}
