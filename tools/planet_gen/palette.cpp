// Planet's palette and its additive table.
//
//     0 - 127  THE LIGHT BLOCK: entry 16 x level + shade
//                shade 0       black
//                shades 1 - 8  night (deep blue), the sea
//                shades 9 - 15 violet, the land
//                level 0       the shade as it is; each level adds a step of
//                              cyan light, level 7 glows near white-cyan
//              The map uses levels 0 - 2 only, so every dot and line the
//              globe adds through the table still shows.
//   128 - 223  THE FIGURE BLOCK: the character's key (128), skin, hair,
//              jacket, collar, ink, cyan rim light and eyes
//   224 - 254  unused (black)
//   255        pure red (63, 0, 0), the red points; the only entry with red
//              63, so the scene's scan for the reddest entry finds it
#include <cmath>

#include "planet_art.h"

namespace planet_gen {

namespace {

using artkit::Ramp;
using artkit::Rgb6;

// The light one level adds, in 6-bit components: neon cyan, a little red so
// the top levels lean to white rather than to pure green-blue.
constexpr float kLightR = 1.6f, kLightG = 8.3f, kLightB = 8.9f;

Rgb6 shade_colour(int shade) {
    const Ramp night = artkit::take(artkit::master_ramp("night"));
    const Ramp violet = artkit::take(artkit::master_ramp("violet"));
    if (shade == kBlack) return {0, 0, 0};
    if (shade < kVioletFirst) return night.steps[std::size_t(shade - kSeaFirst)];
    return violet.steps[std::size_t(shade - kVioletFirst)];
}

std::uint8_t lit(int base, float light) { return std::uint8_t(std::min(63, int(std::lround(float(base) + light)))); }

Ramp light_block() {
    Ramp block{"light", {}};
    for (int level = 0; level < kLevels; ++level) {
        for (int shade = 0; shade < kShades; ++shade) {
            const Rgb6 c = shade_colour(shade);
            const float l = float(level);
            block.steps.push_back({lit(c.r, l * kLightR), lit(c.g, l * kLightG), lit(c.b, l * kLightB)});
        }
    }
    return block;
}

Ramp own(const char* name, std::initializer_list<Rgb6> steps) { return {name, steps}; }

Palette build() {
    artkit::PaletteBuilder b;
    Palette p;
    artkit::take(b.place(light_block(), 0));
    artkit::take(b.place(own("key", {{2, 2, 6}}), kFigureKey));
    FigureRamps& f = p.figure;
    f.skin = artkit::take(b.add(artkit::take(artkit::master_ramp("skin"))));
    // Hair: a plum black, lighter toward a cool violet sheen.
    f.hair = artkit::take(b.add(own("hair", {{5, 2, 8}, {10, 4, 14}, {17, 7, 22}, {26, 11, 31}, {36, 17, 40}})));
    // Jacket: a dark teal-grey flight jacket; collar lining a step warmer.
    f.jacket = artkit::take(b.add(own("jacket", {{4, 7, 10}, {7, 12, 16}, {11, 18, 23}, {16, 25, 31}, {22, 33, 39}, {30, 42, 47}})));
    f.collar = artkit::take(b.add(own("collar", {{14, 8, 14}, {24, 14, 22}, {34, 21, 30}, {44, 30, 38}})));
    // Ink: each darker than its form's darkest step and tinted by it.
    f.ink = artkit::take(b.add(own("ink", {{3, 1, 5}, {8, 3, 5}, {2, 4, 7}, {8, 3, 9}})));
    // Rim light from the globe: the top four steps of the master cyan.
    const Ramp cyan = artkit::take(artkit::master_ramp("cyan"));
    f.rim = artkit::take(b.add(Ramp{"rim", {cyan.steps.end() - 4, cyan.steps.end()}}));
    f.eye = artkit::take(b.add(own("eye", {{3, 3, 8}, {44, 46, 52}})));
    if (b.next_free() > kFigureLast + 1) artkit::fail("planet: the figure block overflows");
    artkit::take(b.place(own("red", {{63, 0, 0}}), kRed));
    p.data = b.palette();
    return p;
}

}  // namespace

const Palette& palette() {
    static const Palette instance = build();
    return instance;
}

std::vector<std::uint8_t> make_blend_table() {
    constexpr int kRows = 256;
    constexpr int kTopLevel = kLevels - 1;
    std::vector<std::uint8_t> table(std::size_t(kRows) * 256);
    for (int c = 0; c < kRows; ++c) {
        const int rise = (kTopLevel * c + 254) / 255;  // ceil(7c / 255)
        for (int o = 0; o < 256; ++o) {
            int out = o;
            if (o < kLightBlock) out = kShades * std::min(kTopLevel, o / kShades + rise) + o % kShades;
            table[std::size_t(c) * 256 + std::size_t(o)] = std::uint8_t(out);
        }
    }
    return table;
}

}  // namespace planet_gen
