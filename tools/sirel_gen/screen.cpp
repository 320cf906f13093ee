// The CRT around Sirel: the steel bezel with its glass keyed out, scanlines
// and a dithered vignette left dark in the glass; the status window, knobs,
// grille and power lamp on the right; the shine on the glass; the glitching
// status window; and the twelve frames of the tube powering on.
#include <algorithm>
#include <cmath>

#include "sirel_art.h"

namespace sirel_gen {

namespace {

using artkit::Canvas;

constexpr float kCaseX0 = 12, kCaseY0 = -12, kCaseX1 = 308, kCaseY1 = 212, kCaseRadius = 22;
constexpr float kVignette = 5.0f;      // glass depth over which the picture thins out
constexpr float kTubeGap = 1.5f;       // black gap between glass and bezel
constexpr float kSlope = 8.0f;         // the inner slope, lit by the screen
constexpr float kRoll = 5.0f;          // the case's rounded outer edge
constexpr int kBayer = 4;
constexpr float kGlassCentreX = (kGlassX0 + kGlassX1) * 0.5f, kGlassCentreY = (kGlassY0 + kGlassY1) * 0.5f;

struct Knob {
    float x, y, radius, pointer;  // pointer angle in radians, screen y down
};
constexpr Knob kKnobs[] = {{266, 118, 9, -2.2f}, {266, 146, 9, -0.9f}};
constexpr int kGrilleX0 = 252, kGrilleX1 = 298, kGrilleY0 = 166, kGrilleSlots = 5, kGrillePitch = 4;
constexpr float kLampX = 293.5f, kLampY = 71.5f;

float rounded_box(float x, float y, float x0, float y0, float x1, float y1, float r) {
    const float qx = std::abs(x - (x0 + x1) * 0.5f) - ((x1 - x0) * 0.5f - r);
    const float qy = std::abs(y - (y0 + y1) * 0.5f) - ((y1 - y0) * 0.5f - r);
    const float outside = std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) + std::max(qy, 0.0f) * std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

float smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

bool dither_on(int x, int y, float density) { return artkit::bayer_threshold(x, y, kBayer) < density; }

bool in_glass_mask(const Canvas& bezel, int x, int y) { return bezel.at(x, y) == palette().glass; }

// The status window's content: green level bars on a dark screen.
void draw_status(Canvas& canvas, int x0, int y0) {
    const Palette& p = palette();
    constexpr int kBars = 5, kBarWidth = 4, kBarGap = 2;
    constexpr int kLevels[kBars] = {6, 10, 13, 8, 11};
    constexpr int kMargin = (kGlitchWidth - kBars * kBarWidth - (kBars - 1) * kBarGap) / 2;
    fill_rect(canvas, x0, y0, kGlitchWidth, kGlitchHeight, p.night.index(0));
    const int base = y0 + kGlitchHeight - 3;
    for (int b = 0; b < kBars; ++b) {
        const int x = x0 + kMargin + b * (kBarWidth + kBarGap);
        fill_rect(canvas, x, base - kLevels[b], kBarWidth, kLevels[b], p.green.index(2));
        fill_rect(canvas, x, base - kLevels[b], kBarWidth, 1, p.green.index(4));
    }
    fill_rect(canvas, x0 + 2, base + 1, kGlitchWidth - 4, 1, p.green.index(1));
}

}  // namespace

float glass_distance(float x, float y) {
    return rounded_box(x, y, kGlassX0, kGlassY0, kGlassX1, kGlassY1, kGlassRadius);
}

float case_distance(float x, float y) { return rounded_box(x, y, kCaseX0, kCaseY0, kCaseX1, kCaseY1, kCaseRadius); }

Canvas draw_bezel() {
    const Palette& p = palette();
    Canvas bezel(kScreenWidth, kScreenHeight);
    // The bezel's relief: flat face, rounded outer edge, a slope down to the
    // glass, two domed knobs.
    artkit::Field heights(kScreenWidth, kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
            const float g = glass_distance(fx, fy), c = case_distance(fx, fy);
            float h = std::min(smooth(-c / kRoll), 0.4f + 0.6f * smooth((g - kTubeGap) / kSlope));
            for (const Knob& k : kKnobs) {
                const float d = std::hypot(fx - k.x, fy - k.y);
                if (d < k.radius) h += 0.9f * std::sqrt(1.0f - (d / k.radius) * (d / k.radius));
            }
            heights.at(x, y) = h * 4.0f;
        }
    }
    const artkit::Field light =
        artkit::lambert(artkit::normals_from_heights(heights, 1.0f), artkit::normalise({-0.55f, -0.65f, 0.5f}), 0.1f);
    // A dark set in a dark room: the flat face sits low on the steel ramp,
    // its rolled edges catch the light, and the top step is kept for glints.
    constexpr int kSteelSteps = 6;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
            const float g = glass_distance(fx, fy), c = case_distance(fx, fy);
            std::uint8_t& out = bezel.at(x, y);
            if (g < 0) {
                // Odd rows are the tube's scanlines; the edge thins out in a
                // dither, so the picture sinks into the glass's rim.
                const bool lit = (y % 2 == 0) && dither_on(x, y, -g / kVignette);
                out = lit ? p.glass : p.night.index(0);
            } else if (c > 0) {
                // The wall behind the set, lit faintly by the screen.
                const float glow = 0.55f * std::exp(-c / 6.0f);
                out = p.night.index(dither_on(x, y, glow * 3.0f - 2.0f) ? 3 : dither_on(x, y, glow * 3.0f - 1.0f) ? 2 : 1);
                if (glow * 3.0f < 1.0f) out = p.night.index(dither_on(x, y, glow * 3.0f) ? 1 : 0);
            } else if (g < kTubeGap) {
                out = p.night.index(0);
            } else {
                const float shade = std::clamp(light.at(x, y) * 0.75f, 0.0f, 1.0f) * float(kSteelSteps - 1);
                // Rounded, not dithered: the flat face stays one clean
                // colour and the rolled edges band like moulded plastic.
                const int step = int(shade + 0.5f);
                out = p.steel.index(std::min(step, kSteelSteps - 1));
                // The slope facing the glass catches the screen's cyan.
                const float spill = 0.75f * (1.0f - (g - kTubeGap) / kSlope);
                if (spill > 0 && dither_on(x, y, spill)) out = p.cyan.index(spill > 0.45f ? 2 : 1);
            }
        }
    }
    // The status window, sunk into the face: shadowed top and left, lit
    // bottom and right edges.
    fill_rect(bezel, kGlitchX - 1, kGlitchY - 1, kGlitchWidth + 2, kGlitchHeight + 2, p.steel.index(0));
    fill_rect(bezel, kGlitchX - 1, kGlitchY + kGlitchHeight, kGlitchWidth + 2, 1, p.steel.index(5));
    fill_rect(bezel, kGlitchX + kGlitchWidth, kGlitchY - 1, 1, kGlitchHeight + 2, p.steel.index(5));
    draw_status(bezel, kGlitchX, kGlitchY);
    // The knobs' pointers and glints.
    for (const Knob& k : kKnobs) {
        const float r = k.radius - 2.5f;
        draw_line(bezel, int(k.x), int(k.y), int(k.x + r * std::cos(k.pointer)), int(k.y + r * std::sin(k.pointer)),
                  p.steel.index(0));
        bezel.at(int(k.x - k.radius * 0.45f), int(k.y - k.radius * 0.5f)) = p.steel.index(7);
    }
    // The speaker grille: slots with a lit lower lip.
    for (int s = 0; s < kGrilleSlots; ++s) {
        const int y = kGrilleY0 + s * kGrillePitch;
        fill_rect(bezel, kGrilleX0, y, kGrilleX1 - kGrilleX0, 1, p.steel.index(0));
        fill_rect(bezel, kGrilleX0, y + 1, kGrilleX1 - kGrilleX0, 1, p.steel.index(5));
    }
    // The power lamp, green and glowing on the steel.
    for (int y = int(kLampY) - 4; y <= int(kLampY) + 4; ++y) {
        for (int x = int(kLampX) - 4; x <= int(kLampX) + 4; ++x) {
            const float d = std::hypot(float(x) + 0.5f - kLampX, float(y) + 0.5f - kLampY);
            if (d < 1.6f) bezel.at(x, y) = p.green.index(5);
            else if (d < 2.6f) bezel.at(x, y) = p.green.index(3);
            else if (d < 3.8f && dither_on(x, y, 0.5f)) bezel.at(x, y) = p.green.index(1);
        }
    }
    return bezel;
}

Canvas draw_shine() {
    const Palette& p = palette();
    Canvas shine(kShineWidth, kShineHeight, p.black);
    // Two arcs of a window's reflection curving round the glass's top-left
    // corner, faint and sparse enough that Sirel shows through, fading out
    // at both ends.
    constexpr float kArcX = 178, kArcY = 150, kWide = 122, kThin = 107;
    constexpr float kFadeRight = 28, kFadeBottom = 22, kFadeLeft = 30;
    for (int sy = 0; sy < kShineHeight; ++sy) {
        for (int sx = 0; sx < kShineWidth; ++sx) {
            const int x = kShineX + sx, y = kShineY + sy;
            const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
            if (glass_distance(fx, fy) > -(kVignette + 1.0f)) continue;
            const float r = std::hypot(fx - kArcX, fy - kArcY);
            const float wide = std::max(0.0f, 1.0f - std::abs(r - kWide) / 7.0f);
            const float thin = std::max(0.0f, 1.0f - std::abs(r - kThin) / 2.5f);
            const float fade = std::min({smooth(float(kShineWidth - 1 - sx) / kFadeRight),
                                         smooth(float(kShineHeight - 1 - sy) / kFadeBottom),
                                         smooth(float(sx) / kFadeLeft)});
            const float density = std::max(0.3f * wide, 0.2f * thin) * fade;
            if (density > 0 && dither_on(x, y, density)) shine.at(sx, sy) = p.cyan.index(wide > 0.75f ? 6 : 5);
        }
    }
    return shine;
}

Canvas draw_glitch() {
    const Palette& p = palette();
    Canvas clean(kGlitchWidth, kGlitchHeight);
    draw_status(clean, 0, 0);
    Canvas glitch(kGlitchWidth, kGlitchHeight, p.night.index(0));
    artkit::Rng rng(0x5173E1);
    // The bars torn sideways in bands and gone red, streaks of magenta
    // noise across them.
    for (int y = 0; y < kGlitchHeight;) {
        const int band = rng.range(2, 5), shift = rng.range(-7, 7);
        for (int row = y; row < std::min(y + band, kGlitchHeight); ++row) {
            for (int x = 0; x < kGlitchWidth; ++x) {
                const std::uint8_t c = clean.get(x - shift, row, p.night.index(0));
                if (p.green.contains(c)) glitch.at(x, row) = p.red.index(std::min(7, 2 + (c - p.green.first)));
            }
        }
        y += band;
    }
    constexpr int kStreaks = 6;
    for (int s = 0; s < kStreaks; ++s) {
        const int y = rng.range(0, kGlitchHeight - 1), x = rng.range(0, kGlitchWidth - 8), len = rng.range(6, 20);
        fill_rect(glitch, x, y, len, 1, p.magenta.index(rng.chance(0.5f) ? 7 : 5));
    }
    fill_rect(glitch, rng.range(2, kGlitchWidth - 10), rng.range(2, kGlitchHeight - 8), 6, 4, p.magenta.index(6));
    return glitch;
}

std::vector<Canvas> draw_intro(const Canvas& bezel) {
    const Palette& p = palette();
    std::vector<Canvas> frames;
    constexpr float kFaceScale = 1.6f;  // face-space units per screen pixel
    constexpr float kFaceU = 128.0f, kFaceV = 128.0f;
    auto face = [&](float x, float y) {
        return face_colour(kFaceU + (x - kGlassCentreX) * kFaceScale, kFaceV + (y - kGlassCentreY) * kFaceScale);
    };
    auto noise = [&](artkit::Rng& rng, float bright) -> std::uint8_t {
        const float r = rng.unit() * bright;
        if (r > 0.93f) return p.cyan.index(6);
        if (r > 0.8f) return p.cyan.index(rng.range(2, 4));
        if (r > 0.55f) return p.violet.index(rng.range(2, 4));
        return p.night.index(rng.range(0, 3));
    };
    // How much of the face shows through the static, frame by frame, and
    // how far the torn bands slip.
    constexpr float kFaceShare[kIntroFrames] = {0, 0, 0, 0, 0, 0, 0.25f, 0.5f, 0.7f, 0.85f, 0.97f, 1.0f};
    constexpr int kTears[kIntroFrames] = {0, 0, 0, 0, 0, 0, 3, 3, 2, 2, 1, 0};
    for (int f = 0; f < kIntroFrames; ++f) {
        Canvas frame = bezel;
        artkit::Rng rng(0x51E1000u + std::uint64_t(f));
        struct Tear {
            int y0, y1, dx;
        };
        std::vector<Tear> tears;
        for (int t = 0; t < kTears[f]; ++t) {
            const int y0 = rng.range(kGlassY0, kGlassY1 - 16);
            tears.push_back({y0, y0 + rng.range(4, 14), rng.range(8, 24) * (rng.chance(0.5f) ? 1 : -1)});
        }
        for (int y = 0; y < kScreenHeight; ++y) {
            const float row_bright = 0.7f + 0.5f * rng.unit();
            for (int x = 0; x < kScreenWidth; ++x) {
                if (!in_glass_mask(bezel, x, y)) continue;
                const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
                const float dx = std::abs(fx - kGlassCentreX), dy = std::abs(fy - kGlassCentreY);
                std::uint8_t c = p.night.index(0);
                switch (f) {
                    case 0: {  // a dot in the middle of the dark tube
                        const float d = std::hypot(dx, dy);
                        if (d < 2.0f) c = p.cyan.index(7);
                        else if (d < 4.0f) c = p.cyan.index(4);
                        else if (d < 7.0f) c = p.cyan.index(1);
                        break;
                    }
                    case 1:
                    case 2: {  // the dot drawn out into a line
                        const float half = f == 1 ? 30.0f : 200.0f;
                        if (dx < half) c = p.cyan.index(dy < 1.0f ? 7 : dy < 3.0f ? 4 : dy < 5.0f ? 1 : 0);
                        if (dx >= half && dx < half + 8.0f && dy < 1.0f) c = p.cyan.index(3);
                        break;
                    }
                    case 3:
                    case 4:
                    case 5: {  // the line opening into static
                        const float half = f == 3 ? 10.0f : f == 4 ? 42.0f : 200.0f;
                        if (dy < half) c = noise(rng, row_bright);
                        else if (dy < half + 2.0f) c = p.cyan.index(6);
                        else if (dy < half + 5.0f) c = p.cyan.index(2);
                        break;
                    }
                    default: {  // Sirel resolving out of the static
                        float sx = fx;
                        for (const Tear& t : tears) {
                            if (y >= t.y0 && y < t.y1) sx += float(t.dx);
                        }
                        c = rng.unit() < kFaceShare[f] ? face(sx, fy) : noise(rng, row_bright * 0.7f);
                        break;
                    }
                }
                frame.at(x, y) = c;
            }
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

}  // namespace sirel_gen
