// The Tun3d pictures: the tunnel's texture, its lighting table and the Earth.
#include "tools/tun3d_gen/art.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tun3d_gen {

namespace {

using artkit::Canvas;
using artkit::Range;
using artkit::Rgb6;

constexpr int kSide = 256;
constexpr float kPi = 3.14159265f;

Palette build_palette() {
    Palette p;
    auto& b = p.builder;
    const auto tunnel_ramp = [&](const char* name, std::initializer_list<Rgb6> keys) {
        const std::vector<Rgb6> k(keys);
        artkit::Ramp ramp = artkit::blend_through(name, k, kTunnelSteps);
        ramp.steps.erase(ramp.steps.begin());  // step 0 is index 0, black
        return artkit::take(b.add(ramp));
    };
    artkit::take(b.add(artkit::blend("black", {0, 0, 0}, {0, 0, 0}, 1)));
    p.panel = tunnel_ramp("panel", {{0, 0, 0}, {5, 5, 13}, {13, 12, 28}, {24, 20, 40}, {36, 33, 52}, {50, 48, 60}});
    p.trace = tunnel_ramp("trace", {{0, 0, 0}, {0, 13, 20}, {3, 32, 42}, {9, 44, 54}, {42, 61, 63}, {60, 63, 63}});
    p.node = tunnel_ramp("node", {{0, 0, 0}, {20, 1, 19}, {42, 7, 38}, {59, 25, 54}, {63, 52, 62}});
    p.ocean = artkit::take(b.add(artkit::blend_through(
        "ocean", std::array<Rgb6, 5>{{{1, 2, 8}, {2, 6, 18}, {4, 14, 32}, {12, 28, 46}, {28, 44, 56}}}, 28)));
    p.land = artkit::take(b.add(artkit::blend_through(
        "land", std::array<Rgb6, 5>{{{3, 6, 3}, {7, 15, 6}, {14, 26, 10}, {28, 38, 16}, {44, 50, 30}}}, 26)));
    p.desert = artkit::take(b.add(artkit::blend_through(
        "desert", std::array<Rgb6, 4>{{{8, 5, 3}, {24, 15, 7}, {42, 30, 14}, {56, 46, 28}}}, 20)));
    p.cloud = artkit::take(b.add(artkit::blend_through(
        "cloud", std::array<Rgb6, 4>{{{8, 10, 18}, {24, 28, 38}, {44, 48, 54}, {62, 63, 63}}}, 28)));
    p.haze = artkit::take(b.add(artkit::blend_through(
        "haze", std::array<Rgb6, 4>{{{2, 6, 14}, {6, 20, 34}, {20, 42, 56}, {44, 58, 63}}}, 24)));
    p.star = artkit::take(b.add(artkit::blend("star", {10, 10, 16}, {58, 58, 63}, 36)));
    return p;
}

// Value noise on a lattice that wraps every `period` cells, so textures built
// from it tile.
float tiled_noise(float x, float y, int period, std::uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - float(x0), fy = y - float(y0);
    auto cell = [&](int cx, int cy) {
        const int wx = ((cx % period) + period) % period, wy = ((cy % period) + period) % period;
        return float(artkit::hash_cell(wx, wy, 0, seed) & 0xFFFF) / 65535.0f;
    };
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float top = cell(x0, y0) + (cell(x0 + 1, y0) - cell(x0, y0)) * sx;
    const float bottom = cell(x0, y0 + 1) + (cell(x0 + 1, y0 + 1) - cell(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

int wrap(int v) { return ((v % kSide) + kSide) % kSide; }

// Plots on the texture with wrap-around, so shapes crossing an edge tile.
void plot(Canvas& c, int x, int y, std::uint8_t value) { c.at(wrap(x), wrap(y)) = value; }

// A step of a tunnel ramp, never above the top step.
std::uint8_t step(const Range& ramp, int s) { return tunnel_step(ramp, std::clamp(s, 0, kTunnelSteps - 1)); }

}  // namespace

const Palette& palette() {
    static const Palette p = build_palette();
    return p;
}

std::uint8_t tunnel_step(const artkit::Range& ramp, int s) {
    return s <= 0 ? std::uint8_t{0} : ramp.index(s - 1);
}

// ---------------------------------------------------------------------------
// The texture. x runs around the tube (two periods per turn), y along the
// flight (one period per beat). Panels in a 4 x 4 grid with bevelled edges
// lit from above, three traces running along the flight with jogs between
// the panel seams, magenta nodes where they turn, and one bright band.

artkit::Canvas draw_tunnel_texture() {
    const Palette& p = palette();
    constexpr int kPanel = 64;
    constexpr int kSeam = 3;
    constexpr int kBevel = 3;
    Canvas tex(kSide, kSide, 0);

    // Panels: a face with soft grime, a lit top and left bevel, a dark bottom
    // and right one, and dark seams between.
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const int px = x % kPanel, py = y % kPanel;
            const int inner_x = px - kSeam, inner_y = py - kSeam;
            const int size = kPanel - kSeam;
            int s;
            if (px < kSeam || py < kSeam) {
                s = 3;
            } else if (inner_y < kBevel && inner_y <= inner_x && inner_y < size - inner_x) {
                s = 19;  // top bevel
            } else if (inner_x < kBevel) {
                s = 16;  // left bevel
            } else if (inner_y >= size - kBevel || inner_x >= size - kBevel) {
                s = 7;   // bottom and right
            } else {
                const float grime = tiled_noise(float(x) / 16, float(y) / 16, kSide / 16, 11) * 0.6f +
                                    tiled_noise(float(x) / 4, float(y) / 4, kSide / 4, 12) * 0.4f;
                const int panel_tone = int(artkit::hash_cell(x / kPanel, y / kPanel, 0, 5) % 3);
                s = 10 + panel_tone + int(grime * 3.0f + artkit::bayer_threshold(x, y, 4));
            }
            tex.at(x, y) = step(p.panel, s);
        }
    }
    // Small rivets at each panel's corners.
    for (int gy = 0; gy < kSide / kPanel; ++gy) {
        for (int gx = 0; gx < kSide / kPanel; ++gx) {
            for (const auto& [cx, cy] : std::array<std::pair<int, int>, 4>{{{8, 8}, {kPanel - 6, 8}, {8, kPanel - 6}, {kPanel - 6, kPanel - 6}}}) {
                const int x = gx * kPanel + cx, y = gy * kPanel + cy;
                plot(tex, x, y, step(p.panel, 22));
                plot(tex, x + 1, y, step(p.panel, 14));
                plot(tex, x, y + 1, step(p.panel, 14));
                plot(tex, x + 1, y + 1, step(p.panel, 5));
            }
        }
    }

    // Traces: each runs down the whole period (so it continues on the next
    // one), stepping sideways once with a node at each turn.
    struct Trace {
        int x;       // column at the top
        int jog_y;   // where it steps sideways
        int jog_dx;  // by how much
    };
    constexpr std::array<Trace, 3> traces = {{{22, 70, 22}, {62, 150, -20}, {98, 30, 18}}};
    const auto trace_line = [&](int x0, int y0, int x1, int y1) {
        artkit::line_pixels(x0, y0, x1, y1, [&](int x, int y) {
            plot(tex, x - 1, y, step(p.trace, 9));
            plot(tex, x + 2, y, step(p.trace, 7));
            plot(tex, x, y, step(p.trace, 27));
            plot(tex, x + 1, y, step(p.trace, 22));
        });
    };
    const auto node = [&](int x, int y) {
        // Taller than wide: the texture is squeezed along the flight.
        for (int dy = -6; dy <= 6; ++dy) {
            for (int dx = -5; dx <= 6; ++dx) {
                const float d = std::hypot(float(dx) - 0.5f, float(dy) * 0.8f);
                if (d > 5.4f) continue;
                const int s = d < 2.0f ? 31 : d < 3.2f ? 27 : d < 4.4f ? 19 : 8;
                plot(tex, x + dx, y + dy, step(p.node, s));
            }
        }
    };
    for (int half = 0; half < 2; ++half) {  // the same pattern on both halves of the width, shifted
        for (const Trace& t : traces) {
            const int x = t.x + half * 128;
            const int y_shift = half * 96;
            const int jog = wrap(t.jog_y + y_shift);
            // Down to the jog, across, and on down to the jog again a period later.
            trace_line(x, jog - kSide + 6, x, jog - 6);
            trace_line(x, jog - 6, x + t.jog_dx, jog + 6);
            trace_line(x + t.jog_dx, jog + 6, x + t.jog_dx, jog + kSide / 2);
            trace_line(x + t.jog_dx, jog + kSide / 2, x, jog + kSide / 2 + std::abs(t.jog_dx));
            trace_line(x, jog + kSide / 2 + std::abs(t.jog_dx), x, jog + kSide - 6);
            node(x, jog - 6);
            node(x + t.jog_dx, jog + 6);
        }
    }

    // The bright band: a glowing strip across the whole width, once a period,
    // dithered off above and below.
    constexpr int kBandY = 224;
    for (int dy = -9; dy <= 9; ++dy) {
        for (int x = 0; x < kSide; ++x) {
            const float glow = 1.0f - std::abs(float(dy)) / 10.0f;
            const int s = int(glow * glow * 31.0f + artkit::bayer_threshold(x, dy + 16, 4) * 3.0f);
            if (s < 8) continue;
            if (std::abs(dy) >= 6 && artkit::bayer_threshold(x, dy + 16, 2) > glow) continue;
            plot(tex, x, kBandY + dy, step(p.trace, s));
        }
    }
    return tex;
}

// ---------------------------------------------------------------------------
// The lighting table: row r dims each tunnel colour to r / 255 of its step
// down its own ramp; row 0 is black. The Earth's colours are never drawn
// through it; they dim on the panel ramp by their brightness.

artkit::Canvas draw_lighting_table() {
    const Palette& p = palette();
    Canvas lut(kSide, kSide, 0);
    for (int c = 0; c < kSide; ++c) {
        const Range* ramp = nullptr;
        int s = 0;
        for (const Range* r : {&p.panel, &p.trace, &p.node}) {
            if (r->contains(c)) {
                ramp = r;
                s = c - r->first + 1;
            }
        }
        if (ramp == nullptr && c != 0) {
            const Rgb6 colour = p.builder.colour(c);
            ramp = &p.panel;
            s = std::clamp((colour.r + colour.g + colour.b) * (kTunnelSteps - 1) / (3 * 63), 0, kTunnelSteps - 1);
        }
        for (int r = 0; r < kSide; ++r) {
            lut.at(c, r) = ramp == nullptr ? std::uint8_t{0} : tunnel_step(*ramp, (s * r + 127) / 255);
        }
    }
    return lut;
}

// ---------------------------------------------------------------------------
// The Earth from space: a globe of radius 80 in the middle of the screen,
// lit from the upper left, noise continents and clouds, a dithered
// terminator, a thin cyan rim and sparse stars.

artkit::Canvas draw_earth() {
    const Palette& p = palette();
    constexpr int kWidth = 320, kHeight = 200;
    constexpr float kCx = 160.0f, kCy = 100.0f, kRadius = 80.0f;
    Canvas earth(kWidth, kHeight, 0);

    // Stars: sparse, a few brighter with a cross.
    artkit::Rng rng(0x7A3D);
    for (int i = 0; i < 90; ++i) {
        const int x = rng.range(0, kWidth - 1), y = rng.range(0, kHeight - 1);
        if (std::hypot(float(x) - kCx, float(y) - kCy) < kRadius + 6) continue;
        const float bright = rng.unit();
        const int s = int(bright * bright * float(p.star.count - 1));
        earth.at(x, y) = p.star.index(s);
        if (bright > 0.9f) {
            for (const auto& [dx, dy] : std::array<std::pair<int, int>, 4>{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}}) {
                earth.plot(x + dx, y + dy, p.star.index(s / 3));
            }
        }
    }

    const artkit::SimplexNoise continents(31);
    const artkit::SimplexNoise detail(32);
    const artkit::SimplexNoise clouds(33);
    const float lx = -0.62f, ly = 0.50f, lz = 0.60f;  // towards the light: up, left, front
    const float ll = std::sqrt(lx * lx + ly * ly + lz * lz);
    // The globe turned so a continent faces us, its axis tilted a little.
    const float turn = 0.9f, tilt = 0.35f;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const float dx = (float(x) + 0.5f - kCx) / kRadius, dy = (kCy - float(y) - 0.5f) / kRadius;
            const float d2 = dx * dx + dy * dy;
            const float d = std::sqrt(d2);
            const float light_flat = (dx * lx + dy * ly) / ll;
            if (d2 > 1.0f) {
                // The atmosphere's thin rim, on the lit side only.
                const float out = (d - 1.0f) * kRadius;
                if (out < 2.2f && light_flat > -0.1f * d) {
                    const float glow = (1.0f - out / 2.2f) * std::clamp(light_flat / d + 0.3f, 0.0f, 1.0f);
                    const int s = int(glow * float(p.haze.count) + artkit::bayer_threshold(x, y, 2) - 0.5f);
                    if (s > 2) earth.at(x, y) = p.haze.index(std::min(s, p.haze.count - 1));
                }
                continue;
            }
            const float dz = std::sqrt(1.0f - d2);
            const float light = (dx * lx + dy * ly + dz * lz) / ll;
            // Surface coordinates on the turned, tilted sphere.
            const float y1 = dy * std::cos(tilt) - dz * std::sin(tilt);
            const float z1 = dy * std::sin(tilt) + dz * std::cos(tilt);
            const float sx = dx * std::cos(turn) + z1 * std::sin(turn);
            const float sz = -dx * std::sin(turn) + z1 * std::cos(turn);
            const float sy = y1;
            const float height = artkit::fractal(continents, {5, 2.0f, 0.5f}, sx * 1.4f, sy * 1.4f, sz * 1.4f) +
                                 0.25f * detail.at(sx * 6, sy * 6, sz * 6);
            const float latitude = std::abs(sy);
            const float cloud = artkit::fractal(clouds, {5, 2.1f, 0.55f}, sx * 2.2f, sy * 5.0f, sz * 2.2f);
            // Lighting: full from the sun, a dithered fall-off through the
            // terminator, night beyond it; the limb darkens a little.
            float lit = std::clamp(light * 1.15f + 0.05f, 0.0f, 1.0f);
            lit *= 0.75f + 0.25f * dz;
            const float threshold = artkit::bayer_threshold(x, y, 4);
            const Range* ramp = &p.ocean;
            float tone;  // 0 .. 1 along the ramp before light
            if (cloud > 0.18f) {
                ramp = &p.cloud;
                tone = std::clamp(0.55f + (cloud - 0.18f) * 2.0f, 0.0f, 1.0f);
            } else if (latitude > 0.86f + 0.05f * height) {
                ramp = &p.cloud;  // ice caps
                tone = 0.75f;
            } else if (height > 0.12f) {
                const float dry = artkit::fractal(detail, {3, 2.0f, 0.5f}, sx * 2.5f + 7, sy * 2.5f, sz * 2.5f);
                ramp = (dry > 0.15f && latitude < 0.5f) ? &p.desert : &p.land;
                tone = std::clamp(0.55f + (height - 0.12f) * 1.2f, 0.0f, 1.0f);
            } else {
                tone = std::clamp(0.6f + height * 0.8f, 0.2f, 0.8f);  // shallows lighter
            }
            const float value = tone * lit * float(ramp->count - 1) + threshold - 0.5f;
            const int s = std::clamp(int(std::floor(value + 0.5f)), 0, ramp->count - 1);
            earth.at(x, y) = (lit <= 0.02f && threshold > lit * 20) ? std::uint8_t{0} : ramp->index(s);
            // The cyan rim just inside the lit limb.
            if (d > 1.0f - 1.6f / kRadius && light_flat > 0.0f) {
                earth.at(x, y) = p.haze.index(std::min(p.haze.count - 1, int(12 + light_flat / d * 11)));
            }
        }
    }
    return earth;
}

}  // namespace tun3d_gen
