// The "ZU" logo: two slanted letters in a chrome of cyan over magenta, an
// outline and a drop shadow, standing on a neon horizon line.
#include "logo.h"

#include <array>
#include <cmath>

#include "tools/artkit/check.h"
#include "tools/artkit/dither.h"
#include "tools/artkit/draw.h"
#include "tools/artkit/palette.h"
#include "tools/artkit/shade.h"

namespace credits_gen {

namespace {

using artkit::Canvas;
using artkit::Mask;
using artkit::Point;

constexpr int kWidth = 200, kHeight = 96;
constexpr int kLetterTop = 12, kLetterHeight = 60;
constexpr int kLetterWidth = 60, kStroke = 14;
constexpr int kZLeft = 30, kULeft = 104;
constexpr float kSlant = 0.25f;        // pixels right per pixel up
constexpr int kShadowX = 4, kShadowY = 4;
constexpr int kHorizonY = 84;
constexpr float kChromeSplit = 0.55f;  // where the cyan sky meets the magenta ground in the chrome

constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kInside = 1;

void letter_z(Mask& m) {
    const float x = kZLeft, y = kLetterTop, w = kLetterWidth, h = kLetterHeight, t = kStroke;
    const float diagonal = 24;  // the diagonal's width along a row
    const std::array<Point, 10> z = {{{x, y}, {x + w, y}, {x + w, y + t}, {x + diagonal, y + h - t}, {x + w, y + h - t},
                                      {x + w, y + h}, {x, y + h}, {x, y + h - t}, {x + w - diagonal, y + t}, {x, y + t}}};
    artkit::fill_polygon(m, z, kInside);
}

void letter_u(Mask& m) {
    const float x = kULeft, y = kLetterTop, w = kLetterWidth, h = kLetterHeight, t = kStroke;
    const float bowl = w / 2;  // the bowl's outer radius
    artkit::fill_rect(m, int(x), int(y), int(t), int(h - bowl), kInside);
    artkit::fill_rect(m, int(x + w - t), int(y), int(t), int(h - bowl), kInside);
    // The bowl: an outer half disc less an inner one, below the posts' ends.
    Mask bowl_mask(m.width(), m.height(), 0);
    artkit::fill_ellipse(bowl_mask, x + bowl, y + h - bowl, bowl, bowl, kInside);
    artkit::fill_ellipse(bowl_mask, x + bowl, y + h - bowl, bowl - t, bowl - t, std::uint8_t{0});
    for (int py = int(y + h - bowl); py < m.height(); ++py) {
        for (int px = 0; px < m.width(); ++px) {
            if (bowl_mask.at(px, py)) m.at(px, py) = kInside;
        }
    }
}

// The letters leaning forward: each row shifted right by its height above
// the baseline.
Mask slanted(const Mask& upright) {
    Mask out(upright.width(), upright.height(), 0);
    const int baseline = kLetterTop + kLetterHeight;
    for (int y = 0; y < out.height(); ++y) {
        const int shift = int(std::lround(kSlant * float(baseline - y)));
        for (int x = 0; x < out.width(); ++x) out.at(x, y) = upright.get(x - shift, y, 0);
    }
    return out;
}

}  // namespace

Logo draw_logo() {
    artkit::PaletteBuilder builder;
    artkit::take(builder.reserve_at("black", kBlack, 1));
    const artkit::Range night = artkit::take(builder.add_master("night"));
    const artkit::Range violet = artkit::take(builder.add_master("violet"));
    const artkit::Range cyan = artkit::take(builder.add_master("cyan"));
    const artkit::Range magenta = artkit::take(builder.add_master("magenta"));

    Mask upright(kWidth, kHeight, 0);
    letter_z(upright);
    letter_u(upright);
    const Mask letters = slanted(upright);

    Canvas logo(kWidth, kHeight, kBlack);
    // The horizon: a magenta line brightest under the letters, fading out
    // to both sides, with a dim echo below it.
    artkit::Field line(kWidth, kHeight, -1.0f);
    for (int x = 0; x < kWidth; ++x) {
        const float d = std::fabs(float(x) - float(kWidth) / 2) / (float(kWidth) / 2);
        line.at(x, kHorizonY) = 1.0f - d * d;
        line.at(x, kHorizonY + 3) = 0.55f * (1.0f - d);
    }
    artkit::paint_ramp(logo, line, magenta, artkit::Dither::Bayer2);
    for (int x = 0; x < kWidth; ++x) {
        for (int y : {kHorizonY, kHorizonY + 3}) {
            if (logo.at(x, y) == magenta.index(0)) logo.at(x, y) = kBlack;  // the line ends in black, not a dark smear
        }
    }

    // The drop shadow, then the letters over it.
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (letters.get(x - kShadowX, y - kShadowY, 0)) logo.at(x, y) = violet.index(1);
        }
    }
    // Chrome: the upper part a cyan sky darkening toward the split, the
    // lower a magenta ground brightening toward the letters' feet.
    artkit::Field chrome(kWidth, kHeight, -1.0f);
    artkit::Field ground(kWidth, kHeight, -1.0f);
    const float split = float(kLetterTop) + kChromeSplit * float(kLetterHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (!letters.at(x, y)) continue;
            const float fy = float(y) + 0.5f;
            if (fy < split) {
                chrome.at(x, y) = 1.0f - 0.8f * (fy - float(kLetterTop)) / (split - float(kLetterTop));
            } else {
                ground.at(x, y) = 0.25f + 0.75f * (fy - split) / (float(kLetterTop + kLetterHeight) - split);
            }
        }
    }
    artkit::paint_ramp(logo, chrome, cyan, artkit::Dither::Bayer4);
    artkit::paint_ramp(logo, ground, magenta, artkit::Dither::Bayer4);
    // The chrome's lit top edges and its outline.
    for (int y = 1; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (letters.at(x, y) && !letters.at(x, y - 1)) logo.at(x, y) = cyan.index(7);
        }
    }
    for (int y = 1; y + 1 < kHeight; ++y) {
        for (int x = 1; x + 1 < kWidth; ++x) {
            if (letters.at(x, y)) continue;
            const bool touches = letters.at(x - 1, y) || letters.at(x + 1, y) || letters.at(x, y - 1) || letters.at(x, y + 1);
            if (touches) logo.at(x, y) = night.index(1);
        }
    }
    // A glint on the Z's upper left corner.
    const int gx = kZLeft + int(std::lround(kSlant * float(kLetterHeight))) + 3, gy = kLetterTop + 1;
    for (int d = 1; d <= 4; ++d) {
        const std::uint8_t c = d <= 2 ? cyan.index(6) : cyan.index(4);
        logo.plot(gx - d, gy, c);
        logo.plot(gx + d, gy, c);
        logo.plot(gx, gy - d, c);
        logo.plot(gx, gy + d, c);
    }
    logo.plot(gx, gy, cyan.index(7));
    return {std::move(logo), builder.palette()};
}

}  // namespace credits_gen
