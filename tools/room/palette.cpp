// The room's palette, placed ramp by ramp at the indices palette.h documents.
#include "tools/room/palette.h"

#include <array>

#include "tools/artkit/check.h"  // take

namespace room {

namespace {

// Ramps placed at fixed indices; the scenes' palette tricks depend on them.
constexpr int kNightAt = 1, kVioletAt = 9, kAmberAt = 17, kCyanAt = 25, kMagentaAt = 33, kFireAt = 41, kDuskAt = 51;
constexpr int kSteelAt = 71, kWallAt = 79, kGlassAt = 87, kGreenAt = 95, kRedAt = 101, kLampAt = 109;
constexpr int kSkinAt = 117, kHairAt = 121, kHoodieAt = 125, kInkAt = 129;
constexpr int kCharacterSteps = 4;  // the coder's ramps: 4 tones each
constexpr int kDuskSteps = 8;
constexpr int kWallSteps = 8;

Palette build() {
    using artkit::Ramp;
    using artkit::Rgb6;
    artkit::PaletteBuilder builder;
    // A master ramp at `at`, under its own name or `as` when the palette
    // holds that master twice (once for the city, once for the room).
    auto master = [&](const char* name, int at, const char* as = nullptr) {
        Ramp ramp = artkit::take(artkit::master_ramp(name));
        if (as) ramp.name = as;
        return artkit::take(builder.place(ramp, at));
    };
    Palette p;
    p.night = master("night", kNightAt);
    p.violet = master("violet", kVioletAt);
    p.amber = master("amber", kAmberAt);
    p.cyan = master("cyan", kCyanAt);
    p.magenta = master("magenta", kMagentaAt);
    p.fire = master("fire", kFireAt);
    // The sky just above the skyline: night warming through violet to the
    // city's amber haze.
    const std::array<Rgb6, 3> dusk = {{{7, 8, 19}, {19, 10, 30}, {38, 22, 30}}};
    p.dusk = artkit::take(builder.place(artkit::blend_through("dusk", dusk, kDuskSteps), kDuskAt));

    p.steel = master("steel", kSteelAt);
    // The walls of the flat: night blue, a touch warmer in the light, so the
    // coder's violet hoodie stands apart from them.
    const std::array<Rgb6, 3> wall = {{{2, 1, 5}, {8, 8, 20}, {23, 22, 40}}};
    p.wall = artkit::take(builder.place(artkit::blend_through("wall", wall, kWallSteps), kWallAt));
    p.glass = master("cyan", kGlassAt, "glass");
    p.green = master("green", kGreenAt);
    p.red = master("red", kRedAt);
    p.lamp = master("amber", kLampAt, "lamp");
    // The coder's ramps keep the master's light end and drop to 4 tones.
    const std::array<Rgb6, 4> skin = {{{26, 12, 12}, {40, 22, 18}, {52, 35, 26}, {61, 49, 38}}};
    p.skin = artkit::take(builder.place(Ramp{"skin", {skin.begin(), skin.end()}}, kSkinAt));
    p.hair = master("hair", kHairAt);
    const std::array<Rgb6, 4> hoodie = {{{10, 5, 19}, {18, 11, 30}, {28, 18, 40}, {40, 30, 50}}};
    p.hoodie = artkit::take(builder.place(Ramp{"hoodie", {hoodie.begin(), hoodie.end()}}, kHoodieAt));
    // Outlines, one below each form's darkest step and tinted by it.
    const std::array<Rgb6, kCharacterSteps> ink = {{{1, 1, 2}, {3, 1, 7}, {9, 3, 6}, {2, 2, 4}}};
    p.ink = artkit::take(builder.place(Ramp{"ink", {ink.begin(), ink.end()}}, kInkAt));
    artkit::take(builder.reserve_at("key", kKey, 1));
    p.data = builder.palette();
    return p;
}

}  // namespace

const Palette& palette() {
    static const Palette built = build();
    return built;
}

}  // namespace room
