// The Land palette.
//
// Layout (indices, components 0-63):
//   0          black; the strip's transparent key, never drawn in a picture
//   1 - 8      night   the map's ground, low to high; panel shadows
//   9 - 14     deep    the map's water, a darker, greener blue than the ground
//   15 - 22    cyan    contour lines, grid, UI frames, the globe
//   23 - 30    steel   the instrument strip's body and bevels
//   31 - 38    magenta waypoints, the warning lamp
//   39 - 46    amber   status lamps, the survey marker
//   47 - 54    grey    read-out digits
//   55 - 255   unused by the pictures, black here, except:
//   the terrain's contour entries, which the scene writes at load and which
//   its mask table alone lets the terrain draw: 134 + 16k, 135 + 16k and
//   136 + 16k for k = 0 to 7 (a dark, a light and a dark grey: a lit line
//   with a shadow each side), and 182 to 186 (cyan over band k = 3, the
//   scene writes it last so it wins over that band's greys).
//
// The terrain fills with colours 128 to 255 and only the contour entries
// come through, so nothing in a picture may use them: they are reserved
// here and stay black in the file. Every picture stays in 1 to 54, dark
// enough that the terrain's light grey (36, 40, 44) and its cyan band read
// as glowing lines over the map, and the map's own contours are kept two or
// three steps below them.
#include "effects/land.h"
#include "land_art.h"

namespace land_gen {

namespace {

using namespace effects::land_scene;  // the contour entries the scene writes

Palette build() {
    using artkit::take;
    artkit::PaletteBuilder builder;
    Palette p;
    p.black = take(builder.add(artkit::blend("black", {0, 0, 0}, {0, 0, 0}, 1))).index(0);
    p.night = take(builder.add_master("night"));
    p.deep = take(builder.add(artkit::blend("deep", {1, 2, 6}, {5, 10, 20}, 6)));
    p.cyan = take(builder.add_master("cyan"));
    p.steel = take(builder.add_master("steel"));
    p.magenta = take(builder.add_master("magenta"));
    p.amber = take(builder.add_master("amber"));
    p.grey = take(builder.add_master("grey"));
    for (int k = 0; k < kContourBands; ++k) {
        const int first = kContourFirst + kContourStride * k;
        if (first == kContourCyanFirst) continue;  // claimed whole below
        take(builder.reserve_at("contour-" + std::to_string(k), first, kContourBandWidth));
    }
    take(builder.reserve_at("contour-cyan", kContourCyanFirst, kContourCyanWidth));
    p.data = builder.palette();
    return p;
}

}  // namespace

const Palette& palette() {
    static const Palette instance = build();
    return instance;
}

}  // namespace land_gen
