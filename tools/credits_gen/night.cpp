// The city, its blinking lights and the coder's silhouette for Credits.
#include "night.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "tools/artkit/dither.h"
#include "tools/artkit/draw.h"
#include "tools/artkit/noise.h"
#include "tools/artkit/random.h"
#include "tools/room/coder.h"
#include "tools/room/layout.h"
#include "tools/room/palette.h"

namespace credits_gen {

namespace {

using artkit::Canvas;
using artkit::Range;

constexpr std::uint64_t kLightsSeed = 0xC2ED'17B1ull;
constexpr float kWindowShare = 0.3f;  // share of the lit windows that flare in one overlay

// The river: its seed, the quay's lamps, how the water carries light.
constexpr std::uint32_t kRiverSeed = 0x217E'5EA1u;
constexpr int kWaterTop = kSkylineHeight + kQuayHeight;  // first city row of water
constexpr int kStreetGlow = 6;       // rows of glow along the foot of room::draw_city
constexpr int kHazeRows = 24;        // rows of water below the quay where ripples catch the violet haze
constexpr int kLampPitch = 29;       // columns between the quay's lamps, give or take kLampJitter
constexpr int kLampJitter = 6;
constexpr int kLampPost = 5;         // rows of post above the quay
constexpr int kLampStreak = 26;      // rows a lamp's light runs down the water
constexpr int kReflectionLoss = 3;   // ramp steps the water takes off a reflected light
constexpr int kReflectionFade = 10;  // and one more every this many rows from the quay
constexpr int kReflectionTop = 3;    // the brightest step a reflection keeps
constexpr int kSmear = 3;            // rows above and below a source a reflection spreads over
constexpr int kNeonReach = 32;       // rows of water a sign's reflection reaches down
constexpr float kDarkDepth = 44.0f;  // rows over which the water darkens to its deepest

// The window around the view, in the room block: ceiling, lintel, posts and
// the window's foot, then the floor the coder's chair stands on.
constexpr int kPostWidth = 7;
constexpr int kLintelTop = 14, kLintelBottom = 24;
constexpr int kFootTop = 185, kFloorTop = 190;

// The coder's place on the floor before the window: right of centre, clear
// of the centred credits, the chair's castors on the floor.
constexpr int kCoderX = 222, kCoderY = 87;

// Silhouette light: the city's glow comes from in front of him, through the
// glass; only a little of it reaches the side that faces the viewer.
constexpr artkit::Vec3 kCityGlow{0.35f, -0.45f, -0.8f};
constexpr float kSilhouetteAmbient = 0.02f;

// Paints the aircraft light at (x, y) glowing: a bright core and a dim cross.
void glow(Canvas& overlay, int x, int y) {
    const room::Palette& p = room::palette();
    for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) overlay.plot(x + dx, y + dy, p.magenta.index(4));
    overlay.plot(x, y, p.magenta.index(7));
}

// The ramp a light of the skyline belongs to, with its step: neon signs and
// warning lights (cyan, magenta). The windows are too small and dim to
// reach across the river. Anything else gives none.
struct Light {
    Range ramp;
    int step = -1;
};
Light light_of(std::uint8_t c) {
    const room::Palette& p = room::palette();
    for (const Range& ramp : {p.cyan, p.magenta}) {
        if (ramp.contains(c)) return {ramp, c - ramp.first};
    }
    return {};
}

// The far quay under the skyline: its lit edge, the dark wall down to the
// water, and a row of lamps on posts.
void draw_quay(Canvas& city, std::vector<int>& lamps, artkit::Rng& rng) {
    const room::Palette& p = room::palette();
    const int w = city.width();
    artkit::draw_line(city, 0, kSkylineHeight, w - 1, kSkylineHeight, p.violet.index(2));
    artkit::fill_rect(city, 0, kSkylineHeight + 1, w, kQuayHeight - 1, p.night.index(0));
    for (int x = rng.range(4, kLampPitch); x < w - 2; x += kLampPitch + rng.range(-kLampJitter, kLampJitter)) {
        const int head = kSkylineHeight - kLampPost;
        artkit::draw_line(city, x, head + 1, x, kSkylineHeight - 1, p.night.index(3));
        city.plot(x - 1, head, p.amber.index(4));
        city.plot(x + 1, head, p.amber.index(4));
        city.plot(x, head - 1, p.amber.index(3));
        city.plot(x, head, p.amber.index(7));
        lamps.push_back(x);
    }
}

// Dark water, lighter toward the far quay where it takes the city's glow,
// with long flat ripples catching a step more light.
void draw_water(Canvas& city, const artkit::SimplexNoise& noise) {
    const room::Palette& p = room::palette();
    const int w = city.width(), h = city.height();
    artkit::Field water(w, h, -1.0f);
    for (int y = kWaterTop; y < h; ++y) {
        const float depth = std::min(float(y - kWaterTop) / kDarkDepth, 1.0f);
        const float base = 0.27f - 0.22f * depth * (2.0f - depth);
        for (int x = 0; x < w; ++x) water.at(x, y) = base + 0.02f * noise.at(float(x) * 0.05f, float(y) * 0.7f);
    }
    artkit::paint_ramp(city, water, p.night, artkit::Dither::Bayer4);
    for (int y = kWaterTop + 1; y < h; ++y) {
        const float depth = std::min(float(y - kWaterTop) / kDarkDepth, 1.0f);
        for (int x = 0; x < w; ++x) {
            // Ripples: horizontal dashes, fewer in the deep dark.
            if (noise.at(float(x) * 0.09f, float(y) * 1.3f + 17.0f) <= 0.5f + 0.25f * depth) continue;
            const std::uint8_t c = city.at(x, y);
            if (y - kWaterTop < kHazeRows && noise.at(float(x) * 0.02f, float(y) * 0.2f + 5.0f) > -0.1f) {
                // Near the quay the ripples mirror the skyline's violet.
                city.at(x, y) = p.violet.index(y - kWaterTop < kHazeRows / 2 ? 2 : 1);
            } else if (p.night.contains(c) && c < p.night.index(3)) {
                city.at(x, y) = std::uint8_t(c + 1);
            }
        }
    }
}

// Each row of water shifts its reflection a pixel or two as the ripples
// pass, so the mirrored lights break into wavering dashes.
int wobble(const artkit::SimplexNoise& noise, int row) {
    return int(std::lround(1.6f * noise.at(float(row) * 0.43f, 7.3f)));
}

// Whether the water at (x, y) faces the light: long dashes, gaps between.
bool faces_light(const artkit::SimplexNoise& noise, int x, int y) {
    return noise.at(float(x) * 0.15f, float(y) * 1.1f + 41.0f) > -0.3f;
}

// The skyline's lights mirrored in the water, dimmer the nearer the viewer,
// each spread over a few rows, and the quay lamps' long streaks.
void draw_reflections(Canvas& city, const std::vector<int>& lamps, const artkit::SimplexNoise& noise) {
    const room::Palette& p = room::palette();
    const Canvas sky = city;  // read the skyline as it was, not the reflections so far
    const int w = city.width(), h = city.height();
    for (int y = kWaterTop; y < h; ++y) {
        const int d = y - kWaterTop;
        const int loss = kReflectionLoss + d / kReflectionFade;
        const int shift = wobble(noise, y);
        for (int x = 0; x < w; ++x) {
            if (!faces_light(noise, x, y)) continue;
            const int sx = std::clamp(x + shift, 0, w - 1);
            const int mirror = kWaterTop - 1 - d;
            Light best;
            for (int sy = mirror - kSmear; sy <= mirror + kSmear; ++sy) {
                if (sy < 0 || sy >= kWaterTop) continue;
                const Light light = light_of(sky.at(sx, sy));
                if (light.step > best.step) best = light;
            }
            const int step = std::min(best.step - loss, kReflectionTop);
            if (best.step >= 0 && step >= 0 && d < kNeonReach) city.at(x, y) = best.ramp.index(step);
        }
    }
    artkit::Rng rng(kRiverSeed);
    for (const int lamp : lamps) {
        // A lamp's light runs down toward the viewer as a column of short
        // dashes, swaying slowly with the swell, wider and sparser as it
        // comes nearer, dimming until it breaks up.
        for (int d = 0; d < kLampStreak && kWaterTop + d < h; ++d) {
            const float t = float(d) / float(kLampStreak);
            if (!rng.chance(0.95f - 0.7f * t)) continue;
            const int y = kWaterTop + d;
            const int centre = lamp + int(std::lround(1.4f * noise.at(float(d) * 0.16f, float(lamp) * 0.37f)));
            const int step = 6 - int(4.0f * t + rng.uniform(0.0f, 1.0f));
            const int half = rng.range(0, d < 4 ? 0 : 1 + int(t * 2.0f));
            const int left = centre - half + rng.range(-1, 1) * (half > 0), right = centre + half;
            for (int x = left; x <= right; ++x) city.plot(x, y, p.amber.index(x == centre ? step : step - 1));
        }
    }
}

void draw_room(Canvas& view) {
    const room::Palette& p = room::palette();
    const int w = view.width(), h = view.height();
    // The ceiling: darkest up in the corner, a little of the city's glow
    // reaching it near the window.
    artkit::Field ceiling(w, h, -1.0f);
    for (int y = 0; y < kLintelTop; ++y) {
        for (int x = 0; x < w; ++x) ceiling.at(x, y) = 0.04f + 0.16f * float(y) / float(kLintelTop);
    }
    artkit::paint_ramp(view, ceiling, p.wall, artkit::Dither::Bayer4);
    artkit::fill_rect(view, 0, kLintelTop, w, kLintelBottom - kLintelTop, p.wall.index(1));
    artkit::draw_line(view, 0, kLintelBottom - 1, w - 1, kLintelBottom - 1, p.wall.index(3));  // its lit underside
    artkit::fill_rect(view, 0, kLintelTop, kPostWidth, kFootTop - kLintelTop, p.wall.index(1));
    artkit::fill_rect(view, w - kPostWidth, kLintelTop, kPostWidth, kFootTop - kLintelTop, p.wall.index(1));
    artkit::draw_line(view, kPostWidth - 1, kLintelBottom, kPostWidth - 1, kFootTop - 1, p.wall.index(3));
    artkit::draw_line(view, w - kPostWidth, kLintelBottom, w - kPostWidth, kFootTop - 1, p.wall.index(2));
    // The window's foot: its top catches the glow, its face is in shadow.
    artkit::fill_rect(view, 0, kFootTop, w, kFloorTop - kFootTop, p.wall.index(1));
    artkit::draw_line(view, 0, kFootTop, w - 1, kFootTop, p.wall.index(5));
    artkit::draw_line(view, 0, kFootTop + 1, w - 1, kFootTop + 1, p.wall.index(3));
    artkit::draw_line(view, 0, kFloorTop - 1, w - 1, kFloorTop - 1, p.ink.index(room::kInkSteel));
    // The floor: the glass's light lies on it near the window and dies away
    // toward the viewer.
    artkit::Field floor(w, h, -1.0f);
    for (int y = kFloorTop; y < h; ++y) {
        for (int x = 0; x < w; ++x) floor.at(x, y) = 0.26f - 0.22f * float(y - kFloorTop) / float(h - 1 - kFloorTop);
    }
    artkit::paint_ramp(view, floor, p.wall, artkit::Dither::Bayer4);
}

float ease(float t) { return t * t * (3.0f - 2.0f * t); }

}  // namespace

room::City draw_credits_city() {
    // The backdrop's street glow along its foot would lie on the quay: the
    // skyline is drawn that much taller and its foot left out.
    const room::City skyline = room::draw_city(kCityWidth, kSkylineHeight + kStreetGlow);
    room::City city{Canvas(kCityWidth, kCityHeight, room::kBlack),
                    artkit::Grid<room::CityLayer>(kCityWidth, kCityHeight, room::CityLayer::Sky)};
    artkit::paste(city.pixels, skyline.pixels, 0, 0, room::kKey);
    for (int y = 0; y < kSkylineHeight; ++y) {
        for (int x = 0; x < kCityWidth; ++x) city.layers.at(x, y) = skyline.layers.at(x, y);
    }
    artkit::Rng rng(kRiverSeed);
    const artkit::SimplexNoise noise(kRiverSeed);
    std::vector<int> lamps;
    draw_quay(city.pixels, lamps, rng);
    draw_water(city.pixels, noise);
    draw_reflections(city.pixels, lamps, noise);
    return city;
}

std::vector<Canvas> draw_lights(const room::City& city) {
    const room::Palette& p = room::palette();
    std::vector<Canvas> overlays(2, Canvas(city.pixels.width(), city.pixels.height(), room::kKey));
    artkit::Rng rng(kLightsSeed);
    // The skyline's own lights, above the street glow at its foot.
    for (int y = 0; y < kSkylineHeight - 8; ++y) {
        for (int x = 0; x < city.pixels.width(); ++x) {
            const std::uint8_t c = city.pixels.at(x, y);
            if (c == p.magenta.index(6) && city.layers.at(x, y) != room::CityLayer::Sky) {
                // An antenna's tip: it glows in both overlays and goes dark
                // between them.
                for (Canvas& overlay : overlays) glow(overlay, x, y);
            } else if (p.amber.contains(c) && city.layers.at(x, y) != room::CityLayer::Far) {
                // A lit window on a near block: some flare up in one overlay
                // or the other, as people switch lamps on.
                if (rng.chance(kWindowShare)) overlays[rng.chance(0.5f) ? 1 : 0].at(x, y) = p.amber.index(7);
            }
        }
    }
    return overlays;
}

std::vector<Canvas> draw_silhouettes() {
    std::vector<Canvas> frames;
    for (int f = 0; f < kSilhouetteFrames; ++f) {
        const float t = ease(float(f) / float(kSilhouetteFrames - 1));
        room::Pose pose = room::idle_pose();
        // From the screen on his left, his head turns to the view and he
        // leans back a little.
        pose.head_turn = -0.8f + 0.8f * t;
        pose.head_drop = -1.0f * t;
        pose.rise = 1.0f * t;
        pose.light = kCityGlow;
        pose.ambient = kSilhouetteAmbient;
        pose.rim = true;
        Canvas view(room::kRoomWidth, room::kRoomHeight, room::kKey);
        draw_room(view);
        // He drifts one pixel along per frame, the chair turning with him.
        artkit::paste(view, room::draw_coder(pose), kCoderX - f, kCoderY, room::kKey);
        frames.push_back(std::move(view));
    }
    return frames;
}

}  // namespace credits_gen
