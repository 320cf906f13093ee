// The Tokamak palette.
//
// Layout (indices, components 0-63):
//   0 - 31     steel    the vessel's blue-violet first wall, joints to lit
//                       edges; 32 steps, so the light baked along the tube
//                       falls off in small steps
//   32 - 43    cyan     the diagnostic ports, dark rim to white-hot centre
//   44 - 75    glow     the plasma's magenta sheen on the column's mid-plane:
//                       the steel ramp warmed toward magenta, step for step
//   76 - 253   unused, black
//   254, 255   the bolts' strands, written by the scene at load: cyan
//              (0, 41, 60) and white (63, 63, 63). The texture never uses
//              them and no other entry has their colours.
//
// The scene fades the whole palette in from white and blends all of it
// toward white in its flashes; nothing else is rewritten.
#include "tokamak_art.h"

namespace tokamak_gen {

namespace {

Palette build() {
    using artkit::take;
    artkit::PaletteBuilder builder;
    Palette p;
    const artkit::Rgb6 steel_keys[] = {{1, 1, 4},    {5, 4, 12},   {10, 9, 20},  {16, 15, 28},
                                       {23, 22, 36}, {31, 31, 44}, {41, 41, 52}, {52, 53, 60}};
    p.steel = take(builder.add(artkit::blend_through("steel", steel_keys, 32)));
    p.cyan = take(builder.add_master("cyan", 12));
    // The steel ramp's keys warmed toward magenta, step for step, so the
    // sheen changes the hue of the wall and not its light.
    const artkit::Rgb6 glow_keys[] = {{3, 1, 5},    {8, 3, 13},   {15, 7, 22},  {23, 12, 31},
                                      {32, 18, 40}, {42, 27, 49}, {51, 36, 56}, {60, 47, 62}};
    p.glow = take(builder.add(artkit::blend_through("glow", glow_keys, 32)));
    p.strands = take(builder.reserve_at("strands", 254, 2));
    p.data = builder.palette();
    return p;
}

}  // namespace

const Palette& palette() {
    static const Palette instance = build();
    return instance;
}

}  // namespace tokamak_gen
