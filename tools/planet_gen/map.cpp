// "earth-proj": the still picture behind the globe. A dim equirectangular
// map of the same land mask (deep-blue sea, dark violet land, a graticule
// every 30 degrees one shade lighter, ordered dither, a faint cyan coast),
// darkest at the edges and in a well behind the globe so its dots read, and
// at the bottom centre the emitter whose lens sends out the beams. Every
// pixel is a light-block entry of level 0 to 2.
#include <algorithm>
#include <cmath>

#include "land.h"
#include "planet_art.h"

namespace planet_gen {

namespace {

constexpr int kW = kScreenWidth;
constexpr int kH = kScreenHeight;
constexpr int kGraticule = 30;  // degrees
constexpr float kGlobeX = 160, kGlobeY = 100;
constexpr float kWellRadius = 66;  // a little past the globe's 55-pixel radius
constexpr int kSeaSteps = 4;       // sea: shades 1 .. 4
constexpr int kLandSteps = 4;      // land: shades 9 .. 12

LonLat at_pixel(float x, float y) { return {-180.0 + (x + 0.5) * 360.0 / kW, 90.0 - (y + 0.5) * 180.0 / kH}; }

// On a graticule line: the pixel's span of longitude or latitude holds a
// multiple of 30 degrees.
bool on_graticule(int x, int y) {
    const double lon0 = -180.0 + x * 360.0 / kW, lon1 = lon0 + 360.0 / kW;
    const double lat1 = 90.0 - y * 180.0 / kH, lat0 = lat1 - 180.0 / kH;
    const auto holds = [](double a, double b) { return std::floor(b / kGraticule) != std::floor(a / kGraticule); };
    return holds(lon0, lon1) || holds(lat0, lat1);
}

// 1 in the open, falling toward the screen's edges and into the well.
float brightness(int x, int y) {
    const float dx = (float(x) - kW / 2.0f) / (kW / 2.0f), dy = (float(y) - kH / 2.0f) / (kH / 2.0f);
    const float vignette = 1.0f - 0.45f * (dx * dx * 0.8f + dy * dy);
    const float r = std::hypot(float(x) - kGlobeX, float(y) - kGlobeY) / kWellRadius;
    const float well = 0.35f + 0.65f * std::clamp((r - 0.75f) / 0.6f, 0.0f, 1.0f);
    return std::clamp(vignette * well, 0.0f, 1.0f);
}

void draw_emitter(artkit::Canvas& map) {
    using artkit::fill_ellipse;
    // A dish on a stem on a round foot, in dark violet metal lit from above
    // by its own lens: shades 9 .. 15 at level 0, the lens at level 2.
    const auto metal = [](int step) { return light_entry(0, kVioletFirst + step); };
    const auto glow = [](int level, int shade) { return light_entry(level, shade); };
    fill_ellipse(map, 160.0f, 184.0f, 20.0f, 5.0f, metal(1));          // foot
    fill_ellipse(map, 160.0f, 183.0f, 18.0f, 3.5f, metal(2));
    artkit::fill_rect(map, 157, 166, 7, 17, metal(2));                 // stem
    artkit::fill_rect(map, 157, 166, 2, 17, metal(4));                 // its lit side
    artkit::fill_rect(map, 162, 166, 2, 17, metal(1));
    fill_ellipse(map, 160.0f, 164.0f, 13.0f, 4.5f, metal(0));          // dish, underside
    fill_ellipse(map, 160.0f, 163.0f, 12.0f, 3.0f, metal(3));          // dish, rim
    fill_ellipse(map, 160.0f, 162.5f, 10.0f, 2.0f, metal(1));          // dish, bowl
    // The dish's rim catches the lens's light: level 1 along its top.
    for (int x = 149; x <= 171; ++x) {
        if (map.at(x, 161) == metal(3)) map.at(x, 161) = glow(1, kVioletFirst + 3);
    }
    // The lens and its halo, dithered out over the dark well.
    for (int y = 150; y <= 170; ++y) {
        for (int x = 150; x <= 170; ++x) {
            const float r = std::hypot(float(x - kLensX), float(y - kLensY));
            std::uint8_t& p = map.at(x, y);
            const int shade = p % kShades;
            if (r <= 1.0f) p = glow(2, kVioletFirst + 6);
            else if (r <= 2.2f) p = glow(2, kSeaFirst + 5);
            else if (r <= 3.2f) p = glow(1, kSeaFirst + 3);
            else if (r < 8.0f && y < 162 && artkit::bayer_threshold(x, y, 4) < 0.5f * (1.0f - (r - 3.2f) / 4.8f))
                p = glow(1, shade);
        }
    }
}

}  // namespace

artkit::Canvas draw_map() {
    artkit::Canvas map(kW, kH, kBlack);
    artkit::Mask land(kW, kH, 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) land.at(x, y) = is_land(at_pixel(float(x), float(y))) ? 1 : 0;

    const artkit::SimplexNoise noise(0x9A4E7);
    artkit::Field sea(kW, kH, -1.0f), ground(kW, kH, -1.0f);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const float light = brightness(x, y);
            const float n = artkit::fractal(noise, artkit::Octaves{.count = 3}, float(x) / 48.0f, float(y) / 48.0f);
            if (land.at(x, y)) ground.at(x, y) = light * (0.62f + 0.22f * n);
            else sea.at(x, y) = light * (0.58f + 0.12f * n);
        }
    }
    artkit::paint_ramp(map, sea, {kSeaFirst, kSeaSteps}, artkit::Dither::Bayer4);
    artkit::paint_ramp(map, ground, {kVioletFirst, kLandSteps}, artkit::Dither::Bayer4);

    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            std::uint8_t& p = map.at(x, y);
            const bool coast = land.at(x, y) && (!land.get(x - 1, y, 1) || !land.get(x + 1, y, 1) ||
                                                 !land.get(x, y - 1, 1) || !land.get(x, y + 1, 1));
            if (on_graticule(x, y) && (x + y) % 2 == 0) p = std::uint8_t(p + 1);
            // A faint cyan coast, fading into the dark edges and the well.
            if (coast && brightness(x, y) > 0.5f) p = light_entry(1, p % kShades);
        }
    }
    draw_emitter(map);
    return map;
}

}  // namespace planet_gen
