// The night city: atmospheric layers, far ones lighter, bluer and flatter,
// near ones dark with lit edges and warm windows.
#include "tools/room/city.h"

#include <algorithm>
#include <cmath>

#include "tools/artkit/dither.h"
#include "tools/artkit/draw.h"
#include "tools/artkit/random.h"
#include "tools/room/palette.h"

namespace room {

namespace {

using artkit::Canvas;
using artkit::Range;
using artkit::Rng;

constexpr std::uint64_t kCitySeed = 0x5173'C17Eull;
constexpr float kHorizon = 0.78f;  // where the sky is warmest, as a share of the height
constexpr int kStarCount = 40;

// One skyline layer: building widths, roofline band, colours and lights.
struct Layer {
    int min_width, max_width;
    float min_top, max_top;  // roof rows as shares of the height
    int body;                // step of the body on `ramp`
    Range ramp;
    int edge;                // step of the lit left edge (or -1)
    Range edge_ramp;
    float lit_chance;        // share of windows on
    Range window_ramp;
    int window_low, window_high;
    int window_pitch_x, window_pitch_y;
    float neon_chance;
};

void draw_sky(Canvas& city) {
    const Palette& p = palette();
    const int h = city.height();
    artkit::Field sky(city.width(), h);
    const float horizon = kHorizon * float(h);
    // Night at the top, warming to dusk low down; two ramps meet smoothly
    // because dusk starts at the night step where the upper part ends.
    artkit::Field upper(city.width(), h, -1.0f), lower(city.width(), h, -1.0f);
    const float split = 0.45f * horizon;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < city.width(); ++x) {
            if (float(y) < split) {
                upper.at(x, y) = 0.45f * float(y) / split;
            } else {
                lower.at(x, y) = std::clamp((float(y) - split) / (horizon - split), 0.0f, 1.0f);
            }
        }
    }
    artkit::paint_ramp(city, upper, Range{p.night.first, 5}, artkit::Dither::Bayer4);
    artkit::paint_ramp(city, lower, p.dusk, artkit::Dither::Bayer4);
}

void draw_stars(Canvas& city, Rng& rng) {
    const Palette& p = palette();
    for (int i = 0; i < kStarCount; ++i) {
        const int x = rng.range(0, city.width() - 1);
        const int y = rng.range(0, int(0.35f * float(city.height())));
        city.plot(x, y, p.night.index(rng.chance(0.3f) ? 7 : 6));
    }
}

void draw_layer(City& out, const Layer& layer, CityLayer which, Rng& rng) {
    Canvas& city = out.pixels;
    const Palette& p = palette();
    const int h = city.height();
    int x = -rng.range(0, layer.max_width);
    while (x < city.width()) {
        const int w = rng.range(layer.min_width, layer.max_width);
        const int top = int(rng.uniform(layer.min_top, layer.max_top) * float(h));
        artkit::fill_rect(city, x, top, w, h - top, layer.ramp.index(layer.body));
        artkit::fill_rect(out.layers, x, top, w, h - top, which);
        // A stepped crown or an antenna on some roofs breaks the boxes.
        if (rng.chance(0.35f) && w > 6) {
            const int cw = w / 2, cx = x + (w - cw) / 2, ch = rng.range(2, 5);
            artkit::fill_rect(city, cx, top - ch, cw, ch, layer.ramp.index(layer.body));
            artkit::fill_rect(out.layers, cx, top - ch, cw, ch, which);
        } else if (rng.chance(0.3f)) {
            const int ax = x + rng.range(1, std::max(1, w - 2)), ah = rng.range(4, 9);
            artkit::draw_line(city, ax, top - ah, ax, top, layer.ramp.index(layer.body));
            artkit::draw_line(out.layers, ax, top - ah, ax, top, which);
            city.plot(ax, top - ah, p.magenta.index(6));  // aircraft warning light
        }
        if (layer.edge >= 0) artkit::draw_line(city, x, top, x, h - 1, layer.edge_ramp.index(layer.edge));
        // Windows on a grid, lit in runs like floors of offices.
        for (int wy = top + 2; wy < h - 1; wy += layer.window_pitch_y) {
            const bool floor_on = rng.chance(0.7f);
            for (int wx = x + 2; wx < x + w - 1; wx += layer.window_pitch_x) {
                if (floor_on && rng.chance(layer.lit_chance)) {
                    city.plot(wx, wy, layer.window_ramp.index(rng.range(layer.window_low, layer.window_high)));
                }
            }
        }
        // A vertical neon sign down the side.
        if (layer.neon_chance > 0 && rng.chance(layer.neon_chance) && w > 8) {
            const Range neon = rng.chance(0.5f) ? p.magenta : p.cyan;
            const int sx = x + w - 3, sy = top + rng.range(3, 8), len = rng.range(8, 16);
            artkit::fill_rect(city, sx, sy, 2, len, neon.index(6));
            artkit::draw_line(city, sx, sy, sx, sy + len - 1, neon.index(7));
            artkit::draw_line(city, sx + 2, sy, sx + 2, sy + len - 1, neon.index(3));  // its glow on the wall
        }
        x += w + rng.range(0, 2);
    }
}

}  // namespace

City draw_city(int width, int height) {
    const Palette& p = palette();
    City out{Canvas(width, height, kBlack), artkit::Grid<CityLayer>(width, height, CityLayer::Sky)};
    Canvas& city = out.pixels;
    Rng rng(kCitySeed);
    draw_sky(city);
    draw_stars(city, rng);
    const Layer far{10, 22, 0.38f, 0.58f, 3, p.violet, -1, p.violet, 0.25f, p.violet, 4, 5, 2, 3, 0.0f};
    const Layer mid{12, 26, 0.48f, 0.70f, 1, p.violet, 3, p.violet, 0.35f, p.amber, 2, 5, 3, 3, 0.15f};
    const Layer near{16, 34, 0.62f, 0.86f, 1, p.night, 2, p.cyan, 0.45f, p.amber, 4, 7, 3, 4, 0.35f};
    draw_layer(out, far, CityLayer::Far, rng);
    draw_layer(out, mid, CityLayer::Mid, rng);
    draw_layer(out, near, CityLayer::Near, rng);
    // The street's glow along the bottom.
    artkit::Field glow(width, height, -1.0f);
    for (int y = height - 6; y < height; ++y) {
        for (int x = 0; x < width; ++x) glow.at(x, y) = 0.1f + 0.25f * float(y - (height - 6)) / 6.0f;
    }
    artkit::paint_ramp(city, glow, p.amber, artkit::Dither::Bayer4);
    return out;
}

}  // namespace room
