// The flat at first light: the room model and its city under a dawn sky,
// the coder asleep over the keyboard, Sirel's eye dimmed to a sleep light on
// the CRT and an old wall clock by the poster, its pendulum swinging.
#include "dawn.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/artkit/artkit.h"
#include "tools/room/city.h"
#include "tools/room/coder.h"
#include "tools/room/flat.h"
#include "tools/room/layout.h"
#include "tools/room/machines.h"
#include "tools/room/palette.h"

namespace final_gen {

namespace {

using artkit::Canvas;
using artkit::Field;

constexpr float kTurn = 6.2831853f;

// The dawn sky: the night ramp lifted toward violet and the low glow warmed
// to first light, both keeping their step count, so the city's pixels keep
// their meaning.
constexpr std::array<artkit::Rgb6, 3> kDawnNight = {{{4, 4, 12}, {12, 12, 28}, {24, 22, 42}}};
constexpr std::array<artkit::Rgb6, 3> kDawnGlow = {{{16, 14, 32}, {38, 22, 38}, {58, 38, 30}}};

// The CRT's sleep light: a soft ring in the glass, brightest at mid-breath.
constexpr float kEyeRadius = 7.5f;
constexpr float kEyeDim = 0.25f, kEyeBright = 0.7f;
constexpr int kLabelGap = 3;

// The wall clock beside the poster.
constexpr int kClockX = 299, kClockY = 92, kClockW = 13, kClockH = 44;
constexpr float kFaceRadius = 5.0f;
constexpr int kPendulumTop = 108, kRod = 20;
constexpr float kSwing = 0.26f;  // radians either side

// The coder's breath: the back rises this much at the top of a breath.
constexpr float kBreathRise = 2.0f;
constexpr float kSleepHeadDrop = 8.0f;

float wave(int frame, int frames) { return 0.5f - 0.5f * std::cos(kTurn * float(frame) / float(frames)); }

void write_ramp(gfx2d::PaletteData& data, artkit::Range range, const artkit::Ramp& ramp) {
    for (int step = 0; step < range.count; ++step) {
        const artkit::Rgb6 c = ramp.steps[static_cast<std::size_t>(step)];
        const auto at = static_cast<std::size_t>(range.at(step)) * 3;
        data[at] = c.r;
        data[at + 1] = c.g;
        data[at + 2] = c.b;
    }
}

room::Pose asleep(int breath) {
    const float rise = kBreathRise * wave(breath, kBreathFrames);
    using room::Arm;
    return {.rise = rise - 1.0f,
            .head_turn = -0.45f,
            .head_drop = kSleepHeadDrop - 0.5f * rise,
            .left = Arm{{16, 56}, {30, 54}, -3},
            .right = Arm{{56, 56}, {32, 54}, -3},
            // Dawn from the window ahead of him; the CRT's glow is asleep too.
            .light = {-0.1f, -0.6f, -0.8f},
            .ambient = 0.12f};
}

void draw_sleep_light(Canvas& picture, int side) {
    const room::Palette& p = room::palette();
    const room::Rect glass = room::kCrtScreen;
    const float level = kEyeDim + (kEyeBright - kEyeDim) * wave(side, kSideFrames);
    const float cx = float(glass.x) + 0.5f * float(glass.width) - 0.5f;
    const float cy = float(glass.y) + 0.4f * float(glass.height);
    Field light(picture.width(), picture.height(), -1.0f);
    for (int y = glass.y; y < glass.bottom(); ++y) {
        for (int x = glass.x; x < glass.right(); ++x) {
            const float d = std::hypot(float(x) - cx, float(y) - cy);
            // A ring with a bright rim and a darker pupil, fading into the glass.
            const float ring = std::exp(-0.5f * std::pow((d - 0.6f * kEyeRadius) / 2.2f, 2.0f));
            const float halo = std::max(0.0f, 1.0f - d / (2.2f * kEyeRadius));
            light.at(x, y) = std::clamp(level * (0.75f * ring + 0.35f * halo), 0.0f, 1.0f);
        }
    }
    artkit::paint_ramp(picture, light, p.glass, artkit::Dither::Bayer4);
    const int label_x = glass.x + (glass.width - 19) / 2;
    const int label_y = int(cy + kEyeRadius) + kLabelGap;
    room::draw_label(picture, "SIREL", label_x, label_y, p.glass.index(level > 0.5f ? 3 : 2));
}

void draw_clock(Canvas& picture, int side) {
    const room::Palette& p = room::palette();
    // The case: dark wood lit from the window on the left.
    artkit::fill_rect(picture, kClockX, kClockY, kClockW, kClockH, p.lamp.index(0));
    artkit::draw_line(picture, kClockX, kClockY, kClockX, kClockY + kClockH - 1, p.lamp.index(2));
    artkit::draw_line(picture, kClockX, kClockY, kClockX + kClockW - 1, kClockY, p.lamp.index(2));
    artkit::draw_line(picture, kClockX + kClockW - 1, kClockY + 1, kClockX + kClockW - 1, kClockY + kClockH - 1,
                      p.ink.index(room::kInkSteel));
    // A roof and a foot.
    artkit::fill_rect(picture, kClockX - 1, kClockY - 2, kClockW + 2, 2, p.lamp.index(1));
    artkit::draw_line(picture, kClockX - 1, kClockY - 2, kClockX + kClockW, kClockY - 2, p.lamp.index(3));
    artkit::fill_rect(picture, kClockX - 1, kClockY + kClockH, kClockW + 2, 2, p.lamp.index(1));
    // The face, with the hands at ten to six.
    const float fx = float(kClockX) + 0.5f * float(kClockW) - 0.5f, fy = float(kClockY) + 7.0f;
    artkit::fill_circle(picture, fx, fy, kFaceRadius, p.steel.index(5));
    artkit::stroke_circle(picture, fx, fy, kFaceRadius, p.lamp.index(3));
    const int hx = int(fx), hy = int(fy);
    artkit::draw_line(picture, hx, hy, hx - 3, hy - 2, p.ink.index(room::kInkSteel));
    artkit::draw_line(picture, hx, hy, hx, hy + 3, p.ink.index(room::kInkSteel));
    // The pendulum's window: dark glass; the brass rod and bob behind it.
    const int wx = kClockX + 2, wy = kPendulumTop - 2, ww = kClockW - 4, wh = kClockY + kClockH - 2 - wy;
    artkit::fill_rect(picture, wx, wy, ww, wh, p.wall.index(0));
    const float angle = kSwing * std::sin(kTurn * float(side) / float(kSideFrames));
    const float px = fx, py = float(kPendulumTop);
    const float bx = px + float(kRod) * std::sin(angle), by = py + float(kRod) * std::cos(angle);
    artkit::draw_line(picture, int(px), int(py), artkit::pixel_of(bx), artkit::pixel_of(by), p.lamp.index(3));
    artkit::fill_circle(picture, bx, by, 2.2f, p.lamp.index(4));
    picture.plot(artkit::pixel_of(bx) - 1, artkit::pixel_of(by) - 1, p.lamp.index(6));
}

// Below the room the floor's darkest step sinks into black, for the rows
// the slide shows before it settles.
void draw_floor_below(Canvas& picture) {
    const room::Palette& p = room::palette();
    for (int y = room::kRoomHeight; y < picture.height(); ++y) {
        const float t = float(y - room::kRoomHeight) / float(kSlide);
        for (int x = 0; x < picture.width(); ++x) {
            picture.at(x, y) = artkit::bayer_threshold(x, y, 4) > t ? p.wall.index(0) : room::kBlack;
        }
    }
}

}  // namespace

gfx2d::PaletteData dawn_palette() {
    const room::Palette& p = room::palette();
    gfx2d::PaletteData data = p.data;
    write_ramp(data, p.night, artkit::blend_through("dawn-night", kDawnNight, p.night.count));
    write_ramp(data, p.dusk, artkit::blend_through("dawn-glow", kDawnGlow, p.dusk.count));
    return data;
}

Canvas draw_dawn(int breath, int side) {
    Canvas picture(kPictureWidth, kPictureHeight, room::kBlack);
    const room::City city = room::draw_city(room::kRoomWidth, room::kCityHeight);
    artkit::paste(picture, city.pixels, 0, room::kCityY, room::kKey);
    artkit::paste(picture, room::draw_flat(), 0, 0, room::kKey);
    draw_sleep_light(picture, side);
    draw_clock(picture, side);
    artkit::paste(picture, room::draw_coder(asleep(breath)), room::kCoder.x, room::kCoder.y, room::kKey);
    draw_floor_below(picture);
    return picture;
}

}  // namespace final_gen
