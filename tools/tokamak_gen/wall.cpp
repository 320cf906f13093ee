// The first wall: the texture of the vessel's inside, 256 x 256, tiling in
// both directions. Across (u) runs around the ring, down (v) around the
// tube: v = 128 is the middle of the central column, v = 64 the ceiling,
// v = 192 the floor, v = 0 the outboard wall.
//
// Rows of armour tiles with dark joints, bevelled edges and soot, coil ribs
// crossing the tube (dark bands with one lit edge), three diagnostic ports
// glowing cyan, and the plasma's faint magenta sheen along the column's
// mid-plane. The draw mode has no shading, so the light is baked in along v:
// brightest on the column, darker toward floor and ceiling, darkest on the
// outboard wall. On the column u shrinks to about two texels a pixel, so
// nothing runs narrower than four texels across u (joints, edges, bolts and
// the dither cells alike): thinner lines would shimmer as the torus turns.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "tokamak_art.h"

namespace tokamak_gen {

namespace {

using artkit::Canvas;
using artkit::Range;

constexpr int kSize = kTextureSize;
constexpr int kMinWidth = 4;       // the narrowest feature across u
constexpr int kRowHeight = 16;     // tile rows around the tube
constexpr int kRibPitch = 64;      // four coil ribs a period, twelve around the ring
constexpr int kRibDark = 8;
constexpr int kRibLit = kMinWidth;
constexpr std::uint64_t kTileSeed = 0x70CA'0001;
constexpr std::uint32_t kWearSeed = 0x70CA'0002;
// Wear: soot and erosion blotches within each plate, heaviest on the column
// where the plasma leans on the wall. Each plate draws its own from noise in
// its own coordinates, so the texture still tiles.
constexpr float kWearScaleU = 12.0f;  // texels: broad across u, as the column needs
constexpr float kWearScaleV = 5.0f;
constexpr float kWearLight = 0.1f;
constexpr float kWearHeavy = 0.32f;

constexpr float kLightFloor = 0.2f;
constexpr float kLightExponent = 1.3f;
constexpr float kJointLevel = 0.05f;
constexpr float kGlowWidth = 14.0f;
constexpr float kLightTop = 0.8f;  // the column's tiles stay below the ramp's top, so white bolts stand off them

// What a texel shows; the glow only lies on tiles.
enum class Surface { Tile, Joint, Rib, Port };

struct Texel {
    Surface surface = Surface::Tile;
    float level = 0.0f;  // 0 .. 1 along the surface's ramp
};

struct Port {
    int u, v, width, height;
};
// Clear of the coil ribs at u = 0, 64, 128, 192 (12 texels wide).
constexpr Port kPorts[] = {
    {80, 99, 40, 18},   // on the column, above the mid-plane
    {148, 54, 36, 16},  // in the ceiling
    {212, 186, 36, 16}, // in the floor
};

// The baked light around the tube: kLightTop on the column, kLightFloor outboard.
float tube_light(int v) {
    const double phi = 2.0 * std::numbers::pi * (v + 0.5) / kSize;
    const float facing = float(0.5 - 0.5 * std::cos(phi));
    return kLightFloor + (kLightTop - kLightFloor) * std::pow(facing, kLightExponent);
}

// Tile width of a row: a tile spans about three units of wall wherever it
// sits, so the rows on the column, whose circumference is smallest, hold
// the widest tiles in texels.
int tile_width(int row) {
    const double phi = 2.0 * std::numbers::pi * (row + 0.5) / (kSize / kRowHeight);
    const double c = std::cos(phi);
    if (c < -0.6) return 64;
    if (c > 0.6) return 16;
    return 32;
}

float dither(int u, int v) { return artkit::bayer_threshold(u / kMinWidth, v, 4); }

std::uint8_t on_ramp(Range ramp, float level, int u, int v) {
    const int step = int(std::floor(std::clamp(level, 0.0f, 1.0f) * float(ramp.count - 1) + dither(u, v)));
    return ramp.index(std::clamp(step, 0, ramp.count - 1));
}

float smoothstep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

Texel tile_texel(int u, int v, float light, const std::vector<float>& tile_shade, const artkit::ValueNoise& wear) {
    const int row = v / kRowHeight;
    const int width = tile_width(row);
    const int shifted = (u + (row % 2) * width / 2) % kSize;
    const int tu = shifted % width;
    const int tv = v % kRowHeight;
    if (tu < kMinWidth || tv < 2) return {Surface::Joint, kJointLevel};
    const int tile = row * kSize + shifted / width;
    float level = light * tile_shade[std::size_t(tile)];
    // Bevels: lit along the top and the left, in shadow along the bottom and the right.
    if (tv == 2) level = level * 1.18f + 0.04f;
    if (tv >= kRowHeight - 2) level *= 0.72f;
    if (width >= 32 && tu < 2 * kMinWidth) level *= 1.08f;
    if (width >= 32 && tu >= width - kMinWidth) level *= 0.82f;
    // A row of bolt heads under the top edge: lit crown, dark foot.
    const bool bolt_column = (tu >= 8 && tu < 8 + kMinWidth) || (width >= 32 && tu >= width - 12 && tu < width - 8);
    if (bolt_column && tv == 5) level = level * 1.3f + 0.05f;
    if (bolt_column && tv == 6) level *= 0.55f;
    // The plates are faintly pillowed: a little darker toward their lower edge.
    level *= 1.0f - 0.12f * float(tv - 2) / float(kRowHeight - 4);
    const float column = 0.5f - 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * (float(v) + 0.5f) / kSize);
    const float blotch = wear.at(float(tu) / kWearScaleU, float(tv) / kWearScaleV, float(tile) * 1.37f);
    level *= 1.0f - (kWearLight + (kWearHeavy - kWearLight) * column * column) * smoothstep(0.55f, 0.8f, blotch);
    return {Surface::Tile, level};
}

Texel rib_texel(int u, float light) {
    const int ru = u % kRibPitch;
    if (ru < kRibDark) {
        // The coil casing, rounded: a little light on its crown.
        const float crown = 1.0f - std::abs(float(ru) - 3.5f) / 4.0f;
        return {Surface::Rib, 0.08f + 0.12f * crown * light};
    }
    return {Surface::Rib, std::min(1.0f, 0.25f + 0.85f * light)};  // the lit edge
}

bool on_rib(int u) { return u % kRibPitch < kRibDark + kRibLit; }

// Distance from the port's window in units of its half size: < 1 inside.
float port_distance(const Port& p, int u, int v) {
    const float du = (float(u) + 0.5f - (float(p.u) + 0.5f * float(p.width))) / (0.5f * float(p.width));
    const float dv = (float(v) + 0.5f - (float(p.v) + 0.5f * float(p.height))) / (0.5f * float(p.height));
    return std::max(std::abs(du), std::abs(dv)) * 0.6f + std::hypot(du, dv) * 0.4f;
}

}  // namespace

Canvas draw_wall() {
    const Palette& p = palette();
    artkit::Rng rng(kTileSeed);
    std::vector<float> tile_shade(std::size_t(kSize / kRowHeight) * kSize);
    for (float& shade : tile_shade) shade = rng.uniform(0.86f, 1.0f);
    const artkit::ValueNoise wear(kWearSeed);

    Canvas wall(kSize, kSize, p.steel.index(0));
    for (int v = 0; v < kSize; ++v) {
        const float light = tube_light(v);
        // The sheen's weight: 1 on the mid-plane, 0 from kGlowWidth rows away.
        const float glow = std::max(0.0f, 1.0f - std::abs(float(v) + 0.5f - 128.0f) / kGlowWidth);
        for (int u = 0; u < kSize; ++u) {
            Texel t = on_rib(u) ? rib_texel(u, light) : tile_texel(u, v, light, tile_shade, wear);
            float halo = 0.0f;
            for (const Port& port : kPorts) {
                const float d = port_distance(port, u, v);
                if (on_rib(u)) continue;
                if (d < 0.78f) {
                    t = {Surface::Port, 1.0f - d / 0.78f};
                } else if (d < 1.0f) {
                    t = {Surface::Joint, kJointLevel * 0.6f};  // the frame
                } else {
                    halo = std::max(halo, 0.5f * std::max(0.0f, 1.0f - (d - 1.0f) / 1.2f));
                }
            }
            std::uint8_t c = 0;
            switch (t.surface) {
                case Surface::Port:
                    c = on_ramp(p.cyan, 0.15f + 0.85f * t.level, u, v);
                    break;
                case Surface::Tile:
                    if (halo > 0.0f && halo > 0.42f) {
                        c = on_ramp(p.cyan, 0.12f + 0.3f * t.level, u, v);  // the port's light on its neighbours' rims
                    } else if (glow > dither(u, v)) {
                        c = on_ramp(p.glow, t.level + 0.4f * halo, u, v);
                    } else {
                        c = on_ramp(p.steel, t.level + 0.4f * halo, u, v);
                    }
                    break;
                case Surface::Joint:
                case Surface::Rib:
                    c = on_ramp(p.steel, t.level, u, v);
                    break;
            }
            wall.at(u, v) = c;
        }
    }
    return wall;
}

}  // namespace tokamak_gen
