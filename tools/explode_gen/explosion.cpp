// The blast: a fireball behind the far roofs, its light on the sky, the
// nearer buildings cut out black against it with glowing rims.
#include "explosion.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/artkit/dither.h"
#include "tools/artkit/draw.h"
#include "tools/artkit/noise.h"
#include "tools/room/layout.h"
#include "tools/room/palette.h"

namespace explode_gen {

namespace {

using artkit::Canvas;
using artkit::Field;
using artkit::Range;
using room::CityLayer;

constexpr std::uint32_t kNoiseSeed = 0xB1A57;
// Ground zero, in frame pixels: behind the far roofs in the window's left
// leaf, clear of the coder's head, so he turns away from it to his right.
constexpr float kGroundX = 46.0f;
constexpr float kGroundY = 47.0f;

struct Stage {
    float radius;     // the fireball
    float rise;       // how far its centre has climbed
    float stem;       // half width of the column under it
    float sky;        // strength of its light on the sky, 0 to 1
    float smoke;      // width of the dark rim of smoke, as a share of the radius
    int glow_steps;   // how far up the fire ramp the sky's light reaches
};
// Frame 1 is the flash: a small white core and the whole sky lit; then the
// ball grows and climbs on a stem while the sky's light settles.
constexpr std::array<Stage, kExplosionFrames> kStages = {{
    {0, 0, 0, 0, 0, 0},
    {9, 5, 0, 1.0f, 0, 10},
    {12, 4, 2, 0.8f, 0.15f, 7},
    {17, 9, 4, 0.7f, 0.25f, 7},
    {22, 14, 5, 0.75f, 0.3f, 7},
    {27, 18, 6, 0.85f, 0.3f, 7},
    {32, 21, 7, 0.95f, 0.3f, 7},
    {37, 24, 8, 1.0f, 0.3f, 7},
}};
constexpr float kSkyReach = 90.0f;  // the sky's glow fades out at this distance
constexpr float kGlowRim = 5.0f;     // glow below 1 / kGlowRim is dithered into the sky
constexpr int kGlowBayer = 4;

bool behind_blast(CityLayer layer) { return layer == CityLayer::Sky; }

void draw_stage(Canvas& frame, const room::City& city, int ox, int oy, const Stage& s, int f) {
    const room::Palette& p = room::palette();
    const artkit::SimplexNoise noise(kNoiseSeed);
    const int w = frame.width(), h = frame.height();
    auto layer_at = [&](int x, int y) { return city.layers.get(x + ox, y + oy, CityLayer::Sky); };
    const float cx = kGroundX, cy = kGroundY - s.rise;
    Field heat(w, h, -1.0f), glow(w, h, -1.0f), smoke(w, h, -1.0f);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
            const float dx = fx - cx, dy = fy - cy;
            const float d = std::hypot(dx, dy);
            // A ragged edge: the radius breathes with the angle and the frame.
            const float angle = std::atan2(dy, dx);
            const float rag = 1.0f + 0.22f * noise.at(std::cos(angle) * 1.6f, std::sin(angle) * 1.6f, float(f) * 0.45f);
            float inside = s.radius > 0 ? 1.0f - d / (s.radius * rag) : -1.0f;
            // The stem: a column from the ground up into the ball.
            if (s.stem > 0 && fy > cy && fy < kGroundY + 4) {
                const float across = std::abs(dx) / (s.stem * (1.0f + 0.3f * noise.at(fy * 0.3f, float(f))));
                inside = std::max(inside, 0.55f * (1.0f - across));
            }
            if (!behind_blast(layer_at(x, y))) continue;
            if (inside > 0) {
                // Hot core, cooler billows: turbulence mottles the body.
                const float churn = 0.18f * noise.at(fx * 0.22f, fy * 0.22f, float(f) * 0.8f);
                heat.at(x, y) = std::clamp(inside * 1.25f + churn, 0.0f, 1.0f);
            } else if (inside > -s.smoke) {
                smoke.at(x, y) = 0.5f + 0.5f * noise.at(fx * 0.3f, fy * 0.3f, float(f));
            } else {
                // The faint outer part of the glow is dithered into the sky.
                const float reach = 1.0f - d / kSkyReach;
                const float g = s.sky * reach * reach;
                if (reach > 0 && g * kGlowRim > artkit::bayer_threshold(x, y, kGlowBayer)) glow.at(x, y) = g;
            }
        }
    }
    artkit::paint_ramp(frame, glow, Range{p.fire.first, s.glow_steps}, artkit::Dither::Bayer4);
    artkit::paint_ramp(frame, smoke, Range{p.fire.first, 3}, artkit::Dither::Bayer2);
    artkit::paint_ramp(frame, heat, Range{p.fire.first + 4, 6}, artkit::Dither::Bayer4);

    // The roofs stand dark against the light, the far ones hazed by it;
    // edges facing the blast catch it.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const CityLayer layer = layer_at(x, y);
            if (behind_blast(layer)) continue;
            const std::uint8_t was = frame.at(x, y);
            const bool window = p.amber.contains(was) || p.cyan.contains(was) || p.magenta.contains(was);
            const bool rim = behind_blast(layer_at(x, y - 1)) || (x > 0 && behind_blast(layer_at(x - 1, y)) && float(x) > cx) ||
                             (x + 1 < w && behind_blast(layer_at(x + 1, y)) && float(x) < cx);
            const bool far = layer == CityLayer::Far;
            if (rim) {
                frame.at(x, y) = p.fire.index((s.sky > 0.9f ? 7 : 5) - (far ? 2 : 0));
            } else if (far) {
                // Haze: the far walls lighten toward the blast, dithered.
                const float near_blast = 1.0f - std::hypot(float(x) - cx, float(y) - cy) / kSkyReach;
                const bool lit = s.sky * near_blast > artkit::bayer_threshold(x, y, kGlowBayer);
                frame.at(x, y) = p.fire.index(1 + (lit ? 1 : 0));
            } else if (!window) {
                frame.at(x, y) = p.night.index(0);
            }
        }
    }
}

}  // namespace

std::vector<Canvas> draw_explosion(const room::City& city) {
    const room::Rect r = room::kExplosion;
    const int ox = r.x, oy = r.y - room::kCityY;  // the frame's place in the city
    std::vector<Canvas> frames;
    for (int f = 0; f < kExplosionFrames; ++f) {
        Canvas frame = artkit::crop(city.pixels, ox, oy, r.width, r.height, room::kBlack);
        if (f > 0) draw_stage(frame, city, ox, oy, kStages[static_cast<std::size_t>(f)], f);
        frames.push_back(std::move(frame));
    }
    return frames;
}

}  // namespace explode_gen
