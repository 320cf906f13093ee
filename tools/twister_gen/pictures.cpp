// The Twister pictures: the face texture the twister wraps around its six
// sides, the starfield that scrolls up forever, and the spaceman sinking
// through it.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "twister_art.h"

namespace twister_gen {

namespace {

using artkit::Canvas;
using artkit::Field;
using artkit::Point;
using artkit::Range;

// ---------------------------------------------------------------------------
// Face texture: a checker of cyan and magenta tiles, two across and two down,
// each face shaded as a gently rounded panel lit from the left, with steel
// seams between faces and tiles. The scene stretches a face from nothing to
// about 90 pixels as it turns, so the shapes are bold and the light sits in
// the texture itself.

constexpr int kTile = kTextureSize / 2;
constexpr float kLightAt = 0.38f;   // where across the face the light peaks
constexpr float kLightWidth = 0.66f;
constexpr float kLightFloor = 0.12f;
constexpr int kDiamondRadius = 6;   // the inlay at the centre of each tile

float face_light(int u) {
    const float x = (float(u) + 0.5f) / float(kTextureSize);
    const float d = (x - kLightAt) / kLightWidth;
    return kLightFloor + (1.0f - kLightFloor) * std::max(0.0f, 1.0f - d * d);
}

std::uint8_t ramp_at(Range ramp, float level) {
    const int step = std::clamp(int(std::lround(level * float(ramp.count - 1))), 0, ramp.count - 1);
    return ramp.index(step);
}

}  // namespace

Canvas draw_texture() {
    const Palette& p = palette();
    Canvas face(kTextureSize, kTextureSize, p.key);
    constexpr int kSeamStepLight = 5, kSeamStepDark = 1, kSeamStepMiddle = 3;
    for (int v = 0; v < kTextureSize; ++v) {
        for (int u = 0; u < kTextureSize; ++u) {
            const bool light_tile = (((u / kTile) ^ (v / kTile)) & 1) == 0;
            const int lu = u % kTile - kTile / 2, lv = v % kTile - kTile / 2;
            const bool inlay = std::abs(lu) + std::abs(lv) < kDiamondRadius;
            const Range ramp = (light_tile != inlay) ? p.cyan : p.magenta;
            const float level = face_light(u) * (inlay ? 0.85f : 1.0f);
            std::uint8_t c = ramp_at(ramp, level);
            if (v % kTile == 0) c = p.steel.index(kSeamStepLight);               // the lit top bevel
            if (v % kTile == kTile - 1) c = p.steel.index(kSeamStepDark);        // its shadow
            if (u == kTile - 1 || u == kTile) c = p.steel.index(kSeamStepMiddle);  // the panel join
            if (u == 1 || u == kTextureSize - 2) c = p.steel.index(kSeamStepDark);
            if (u == 0 || u == kTextureSize - 1) c = p.ink.index(3);             // the edge between faces
            face.at(u, v) = c;
        }
    }
    return face;
}

// ---------------------------------------------------------------------------
// Starfield: a dark night base with a violet nebula, both from noise sampled
// around a cylinder so the bottom row runs on into the top one (the scene
// scrolls it without end), and stars in four sizes. Nothing is large enough
// to be recognised as it comes round every two seconds.

namespace {

constexpr std::uint32_t kBaseSeed = 0x7157'0001;
constexpr std::uint32_t kNebulaSeed = 0x7157'0002;
constexpr std::uint64_t kStarSeed = 0x7157'0003;
constexpr float kNoiseScale = 0.011f;

// Noise at (x, y) with y wrapped around the screen height.
float wrapped(const artkit::SimplexNoise& noise, float x, float y, int octaves) {
    const float turn = 2.0f * std::numbers::pi_v<float> * y / float(kScreenHeight);
    const float radius = float(kScreenHeight) / (2.0f * std::numbers::pi_v<float>);
    return artkit::fractal(noise, artkit::Octaves{.count = octaves}, x * kNoiseScale,
                           radius * std::cos(turn) * kNoiseScale, radius * std::sin(turn) * kNoiseScale);
}

void plot_wrapped(Canvas& canvas, int x, int y, std::uint8_t colour) {
    canvas.plot(x, ((y % kScreenHeight) + kScreenHeight) % kScreenHeight, colour);
}

struct StarKind {
    int count;
    int arms;        // glint arm length, 0 for a point
    int centre_step; // grey step
};

}  // namespace

Canvas draw_space() {
    const Palette& p = palette();
    Canvas space(kScreenWidth, kScreenHeight, p.night.index(0));
    const artkit::SimplexNoise base_noise(kBaseSeed);
    const artkit::SimplexNoise nebula_noise(kNebulaSeed);

    Field base(kScreenWidth, kScreenHeight);
    Field nebula(kScreenWidth, kScreenHeight, -1.0f);
    constexpr float kNebulaStart = 0.12f, kNebulaFull = 0.7f;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            base.at(x, y) = 0.5f + 0.5f * wrapped(base_noise, float(x), float(y), 3);
            const float n = wrapped(nebula_noise, float(x) * 0.7f, float(y), 5);
            const float t = std::clamp((n - kNebulaStart) / (kNebulaFull - kNebulaStart), 0.0f, 1.0f);
            if (t > 0.0f) nebula.at(x, y) = t * t * (3.0f - 2.0f * t);
        }
    }
    artkit::paint_ramp(space, base, Range{p.night.first, 4}, artkit::Dither::Bayer4);
    artkit::paint_ramp(space, nebula, Range{p.violet.first, 5}, artkit::Dither::Bayer4);

    artkit::Rng rng(kStarSeed);
    constexpr StarKind kinds[] = {{300, 0, 2}, {70, 0, 4}, {18, 1, 7}, {5, 3, 7}};
    for (const StarKind& kind : kinds) {
        for (int n = 0; n < kind.count; ++n) {
            const int x = rng.range(0, kScreenWidth - 1), y = rng.range(0, kScreenHeight - 1);
            const int dim = rng.range(0, 1);
            plot_wrapped(space, x, y, p.grey.index(kind.centre_step - dim));
            for (int a = 1; a <= kind.arms; ++a) {
                // Glint arms fade out from the centre: cyan, the far end darkest.
                const std::uint8_t arm = p.cyan.index(std::max(1, 6 - 2 * a + (kind.arms == 1 ? 0 : 1)));
                plot_wrapped(space, x - a, y, arm);
                plot_wrapped(space, x + a, y, arm);
                plot_wrapped(space, x, y - a, arm);
                plot_wrapped(space, x, y + a, arm);
            }
        }
    }
    return space;
}

// ---------------------------------------------------------------------------
// The spaceman: a small figure in a white suit sinking feet first, arms up
// and legs apart as if floating down, his gold visor toward us. Lit from the
// upper left, rimmed in cyan on the right by the twister's glow.

namespace {

enum Material : std::uint8_t { kNone, kSuit, kSteel, kVisor, kLamp, kMaterialCount };

constexpr float kCreaseStep = 2.5f;
constexpr int kRimStep = 5;

void limb(artkit::Relief& r, Point a, Point b, Point c, float radius, float base) {
    r.capsule(a, b, radius, base, kSuit);
    r.capsule(b, c, radius * 0.9f, base, kSuit);
}

}  // namespace

Canvas draw_spaceman() {
    const Palette& p = palette();
    artkit::Relief r(kSpacemanWidth, kSpacemanHeight);
    const float cx = float(kSpacemanWidth) / 2.0f;
    // Behind him: the life-support pack.
    r.ellipsoid({cx, 31}, 12, 10, 4, 0, kSteel);
    // Arms raised, elbows out, gloved hands.
    limb(r, {cx - 8, 26}, {cx - 16, 19}, {cx - 18, 10}, 3.6f, 3);
    limb(r, {cx + 8, 26}, {cx + 16, 19}, {cx + 18, 10}, 3.6f, 3);
    r.ellipsoid({cx - 18, 8}, 3.2f, 3.2f, 3, 4, kSteel);
    r.ellipsoid({cx + 18, 8}, 3.2f, 3.2f, 3, 4, kSteel);
    // Legs apart, knees bent, boots.
    limb(r, {cx - 4, 42}, {cx - 9, 50}, {cx - 10, 57}, 4.2f, 3);
    limb(r, {cx + 4, 42}, {cx + 9, 51}, {cx + 12, 57}, 4.2f, 3);
    r.ellipsoid({cx - 10, 59}, 4, 3.2f, 3, 4, kSteel);
    r.ellipsoid({cx + 12, 59}, 4, 3.2f, 3, 4, kSteel);
    // Torso, hips and the chest unit with its lamp.
    r.capsule({cx, 27}, {cx, 37}, 8.5f, 4, kSuit);
    r.ellipsoid({cx, 41}, 8, 5, 5, 4, kSuit);
    r.ellipsoid({cx, 31}, 4.5f, 3.5f, 1.5f, 11, kSteel);
    r.ellipsoid({cx + 1.5f, 31}, 1.2f, 1.2f, 1, 12.5f, kLamp);
    // Helmet and visor.
    r.ellipsoid({cx, 15}, 10, 10, 9, 4, kSuit);
    r.ellipsoid({cx, 16}, 7.5f, 5.5f, 4, 10, kVisor);

    Canvas canvas(kSpacemanWidth, kSpacemanHeight, p.key);
    const std::array<Range, kMaterialCount - 1> ramps = {p.suit, Range{p.steel.first + 1, 6},
                                                         Range{p.amber.first + 1, 7},
                                                         Range{p.cyan.first + 4, 4}};
    r.render(canvas, ramps, artkit::normalise({-0.55f, -0.7f, 0.6f}), 0.22f, artkit::Dither::None);

    // The visor's glint: a short bright streak at its upper left.
    canvas.at(int(cx) - 4, 13) = p.amber.index(7);
    canvas.at(int(cx) - 3, 13) = p.amber.index(7);
    canvas.at(int(cx) - 4, 14) = p.amber.index(6);

    const artkit::Mask& m = r.materials();
    for (int y = 0; y < kSpacemanHeight; ++y) {
        for (int x = 0; x < kSpacemanWidth; ++x) {
            const std::uint8_t material = m.at(x, y);
            if (material != kSuit && material != kSteel) continue;
            if (m.get(x + 1, y, kNone) == kNone) canvas.at(x, y) = p.cyan.index(kRimStep);
        }
    }

    const std::array<std::uint8_t, kMaterialCount> ink = {p.key, p.ink.index(0), p.ink.index(1), p.ink.index(2),
                                                          p.ink.index(1)};
    const artkit::Mask creases = r.creases(kCreaseStep);
    for (int y = 0; y < kSpacemanHeight; ++y) {
        for (int x = 0; x < kSpacemanWidth; ++x) {
            if (creases.at(x, y)) canvas.at(x, y) = ink[m.at(x, y)];
        }
    }
    artkit::remove_orphans(canvas);

    artkit::TintTable tint(p.ink.index(0));
    tint.set(p.suit, ink[kSuit]);
    tint.set(p.steel, ink[kSteel]);
    tint.set(p.amber, ink[kVisor]);
    tint.set(p.cyan, ink[kSuit]);
    artkit::outline(canvas, tint, artkit::OutlineStyle{.background = p.key});
    return canvas;
}

}  // namespace twister_gen
