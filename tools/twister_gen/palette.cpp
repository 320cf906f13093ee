// The Twister palette.
//
// Layout (indices, components 0-63):
//   0          black; the spaceman's transparent key, never drawn
//   1 - 8      night    deep space, the starfield's base
//   9 - 16     violet   the nebula drifting behind the stars
//   17 - 24    grey     stars, dim to white
//   25 - 32    cyan     the twister's light tiles, star glints, the spaceman's rim
//   33 - 40    magenta  the twister's dark tiles
//   41 - 48    steel    the twister's seams, the spaceman's pack, gloves, boots
//   49 - 56    amber    the spaceman's visor
//   57 - 62    suit     the spaceman's suit, blue shadow to white
//   63 - 66    ink      outlines: suit, steel, visor; the seams' darkest line
//   67 - 239   unused, black
//   240 - 251  the name font's colours (fontkit): plate, shadow, name amber;
//              the greetings are drawn keyed on the plate, so only the
//              shadow and the amber ink reach the screen
//   252 - 255  unused, black
//
// The scene fades the whole palette in from white (first colour 0) and
// writes nothing itself. Space stays in the dark half of night and violet,
// so the twister's saturated tiles, the white suit and the amber names
// stand off it.
#include "tools/fonts/fonts.h"
#include "twister_art.h"

namespace twister_gen {

namespace {

Palette build() {
    using artkit::take;
    artkit::PaletteBuilder builder;
    Palette p;
    p.key = take(builder.add(artkit::blend("key", {0, 0, 0}, {0, 0, 0}, 1))).index(0);
    p.night = take(builder.add_master("night"));
    p.violet = take(builder.add_master("violet"));
    p.grey = take(builder.add_master("grey"));
    p.cyan = take(builder.add_master("cyan"));
    p.magenta = take(builder.add_master("magenta"));
    p.steel = take(builder.add_master("steel"));
    p.amber = take(builder.add_master("amber"));
    const artkit::Rgb6 suit_keys[] = {{12, 14, 26}, {30, 33, 44}, {58, 60, 62}};
    p.suit = take(builder.add(artkit::blend_through("suit", suit_keys, 6)));
    const artkit::Rgb6 ink_keys[] = {{4, 5, 14}, {2, 3, 7}, {14, 5, 2}, {6, 1, 10}};
    artkit::Ramp ink{"ink", {std::begin(ink_keys), std::end(ink_keys)}};
    p.ink = take(builder.add(ink));
    take(fonts::place_colours(builder));
    p.data = builder.palette();
    return p;
}

}  // namespace

const Palette& palette() {
    static const Palette instance = build();
    return instance;
}

}  // namespace twister_gen
