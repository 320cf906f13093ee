// The Sirel palette, laid out as sirel_art.h describes.
#include "sirel_art.h"

namespace sirel_gen {

namespace {

Palette build() {
    using artkit::take;
    artkit::PaletteBuilder builder;
    Palette p;
    p.black = take(builder.add(artkit::blend("black", {0, 0, 0}, {0, 0, 0}, 1))).index(0);
    // Dark teal in the file so review sheets show the glass; the scene
    // makes it black.
    p.glass = take(builder.add(artkit::blend("glass", {2, 10, 12}, {2, 10, 12}, 1))).index(0);
    p.night = take(builder.add_master("night"));
    p.violet = take(builder.add_master("violet"));
    p.cyan = take(builder.add_master("cyan"));
    p.magenta = take(builder.add_master("magenta"));
    p.steel = take(builder.add_master("steel"));
    p.red = take(builder.add_master("red"));
    p.green = take(builder.add_master("green"));
    p.data = builder.palette();
    return p;
}

}  // namespace

const Palette& palette() {
    static const Palette instance = build();
    return instance;
}

}  // namespace sirel_gen
