// The city, its blinking lights and the coder's silhouette for Credits.
#include "night.h"

#include <cmath>

#include "tools/artkit/draw.h"
#include "tools/artkit/random.h"
#include "tools/room/coder.h"
#include "tools/room/layout.h"
#include "tools/room/palette.h"

namespace credits_gen {

namespace {

using artkit::Canvas;

constexpr std::uint64_t kLightsSeed = 0xC2ED'17B1ull;
constexpr float kWindowShare = 0.3f;  // share of the lit windows that flare in one overlay

// The window around the view: posts, lintel and sill, in the room block.
constexpr int kPostWidth = 7;
constexpr int kLintelTop = 14, kLintelBottom = 24;
constexpr int kSillTop = 121;

// The coder's place at the window: right of centre, the chair's foot cut by
// the text area.
constexpr int kCoderX = 222, kCoderY = 36;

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

void draw_frame(Canvas& view) {
    const room::Palette& p = room::palette();
    const int w = view.width();
    artkit::fill_rect(view, 0, kLintelTop, w, kLintelBottom - kLintelTop, p.wall.index(1));
    artkit::draw_line(view, 0, kLintelBottom - 1, w - 1, kLintelBottom - 1, p.wall.index(3));  // its lit underside
    artkit::fill_rect(view, 0, kLintelTop, kPostWidth, kSillTop - kLintelTop, p.wall.index(1));
    artkit::fill_rect(view, w - kPostWidth, kLintelTop, kPostWidth, kSillTop - kLintelTop, p.wall.index(1));
    artkit::draw_line(view, kPostWidth - 1, kLintelBottom, kPostWidth - 1, kSillTop - 1, p.wall.index(3));
    artkit::draw_line(view, w - kPostWidth, kLintelBottom, w - kPostWidth, kSillTop - 1, p.wall.index(2));
    // The sill: its top catches the city's glow, its face is in shadow.
    artkit::fill_rect(view, 0, kSillTop, w, kTextTop - kSillTop, p.wall.index(0));
    artkit::draw_line(view, 0, kSillTop, w - 1, kSillTop, p.wall.index(5));
    artkit::draw_line(view, 0, kSillTop + 1, w - 1, kSillTop + 1, p.wall.index(3));
    artkit::draw_line(view, 0, kTextTop - 1, w - 1, kTextTop - 1, p.ink.index(room::kInkSteel));
}

float ease(float t) { return t * t * (3.0f - 2.0f * t); }

}  // namespace

room::City draw_credits_city() { return room::draw_city(kCityWidth, room::kCityHeight); }

std::vector<Canvas> draw_lights(const room::City& city) {
    const room::Palette& p = room::palette();
    std::vector<Canvas> overlays(2, Canvas(city.pixels.width(), city.pixels.height(), room::kKey));
    artkit::Rng rng(kLightsSeed);
    for (int y = 0; y < city.pixels.height(); ++y) {
        for (int x = 0; x < city.pixels.width(); ++x) {
            const std::uint8_t c = city.pixels.at(x, y);
            if (c == p.magenta.index(6) && city.layers.at(x, y) != room::CityLayer::Sky) {
                // An antenna's tip: it glows in both overlays and goes dark
                // between them.
                for (Canvas& overlay : overlays) glow(overlay, x, y);
            } else if (p.amber.contains(c) && city.layers.at(x, y) != room::CityLayer::Far && y < city.pixels.height() - 8) {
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
        Canvas view(room::kRoomWidth, kTextTop, room::kKey);
        draw_frame(view);
        // He drifts one pixel along per frame, the chair turning with him.
        artkit::paste(view, room::draw_coder(pose), kCoderX - f, kCoderY, room::kKey);
        frames.push_back(std::move(view));
    }
    return frames;
}

}  // namespace credits_gen
