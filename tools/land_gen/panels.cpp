// The instruments over the map: the strip along the bottom (a steel console
// lit along its top edge by a cyan neon line, with a tab naming the survey,
// inset read-outs and status lamps) and the nine frames of the proj panel
// (a wireframe globe turning 10 degrees a frame, so the loop of nine turns
// it by 90 degrees and, with meridians every 30 degrees, closes seamlessly).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "land_art.h"

namespace land_gen {

namespace {

using artkit::Canvas;
using artkit::Point;

constexpr int kBodyTop = 8;  // rows above belong to the tabs only

// A sunken box: dark glass, shadow on the upper and left edges, a lit rim on
// the lower and right ones (the light comes from the neon above and in
// front).
void inset(Canvas& c, const Palette& p, int x, int y, int w, int h) {
    artkit::fill_rect(c, x, y, w, h, p.night.index(0));
    artkit::draw_line(c, x - 1, y - 1, x + w, y - 1, p.steel.index(0));
    artkit::draw_line(c, x - 1, y - 1, x - 1, y + h, p.steel.index(0));
    artkit::draw_line(c, x - 1, y + h, x + w, y + h, p.steel.index(5));
    artkit::draw_line(c, x + w, y, x + w, y + h, p.steel.index(4));
}

void lamp(Canvas& c, const Palette& p, int x, int y, artkit::Range ramp, bool lit, std::string_view label) {
    artkit::fill_circle(c, float(x) + 0.5f, float(y) + 0.5f, 2.6f, ramp.index(lit ? 5 : 1));
    artkit::stroke_circle(c, float(x) + 0.5f, float(y) + 0.5f, 2.6f, p.steel.index(0));
    if (lit) c.at(x - 1, y - 1) = ramp.index(7);
    draw_text(c, x + 5, y - 2, label, p.steel.index(6));
}

// A tab rising above the body between x0 and x1 with 45-degree shoulders,
// its label centred.
void tab(Canvas& c, const Palette& p, int x0, int x1, std::string_view label) {
    const std::array<Point, 4> shape{{{float(x0), float(kBodyTop + 1)},
                                      {float(x0 + kBodyTop), 0.0f},
                                      {float(x1 - kBodyTop), 0.0f},
                                      {float(x1), float(kBodyTop + 1)}}};
    artkit::fill_polygon(c, shape, p.steel.index(2));
    artkit::draw_line(c, x0, kBodyTop, x0 + kBodyTop, 0, p.cyan.index(4));
    artkit::draw_line(c, x0 + kBodyTop, 0, x1 - kBodyTop - 1, 0, p.cyan.index(6));
    artkit::draw_line(c, x1 - kBodyTop - 1, 0, x1 - 1, kBodyTop, p.cyan.index(4));
    draw_text(c, (x0 + x1 - text_width(label)) / 2, 3, label, p.cyan.index(6));
}

}  // namespace

Canvas draw_strip() {
    const Palette& p = palette();
    Canvas c(kScreenWidth, kStripHeight, p.black);
    // The body: bevel under the neon line, then brushed steel darkening
    // away from it.
    artkit::fill_rect(c, 0, kBodyTop, kScreenWidth, kStripHeight - kBodyTop, p.steel.index(1));
    artkit::fill_rect(c, 0, kBodyTop + 2, kScreenWidth, 3, p.steel.index(2));
    for (int y = kBodyTop + 24; y < kStripHeight; y += 3) {
        artkit::draw_line(c, 0, y, kScreenWidth - 1, y, p.steel.index(0));
    }
    tab(c, p, 6, 124, "TERRAIN SURVEY 12");
    tab(c, p, 250, 314, "SCAN");
    // The neon line runs along the body's top except under the tabs.
    for (int x = 0; x < kScreenWidth; ++x) {
        if (c.at(x, kBodyTop - 1) == p.black) {
            c.at(x, kBodyTop) = p.cyan.index(6);
            c.at(x, kBodyTop + 1) = p.cyan.index(3);
        } else {
            c.at(x, kBodyTop) = p.steel.index(3);
            c.at(x, kBodyTop + 1) = p.steel.index(2);
        }
    }

    // Position read-out.
    inset(c, p, 8, 14, 66, 15);
    draw_text(c, 11, 16, "LAT 58.21N", p.cyan.index(5));
    draw_text(c, 11, 23, "LON 147.05E", p.cyan.index(5));
    // Altitude.
    inset(c, p, 80, 14, 34, 15);
    draw_text(c, 83, 16, "ALT", p.steel.index(6));
    draw_text(c, 83, 23, "0412M", p.grey.index(6));
    // Relief profile: bars along the scan line.
    inset(c, p, 122, 14, 92, 15);
    for (int i = 0; i < 22; ++i) {
        const float v = 0.5f + 0.3f * std::sin(float(i) * 0.55f) + 0.2f * std::sin(float(i) * 1.7f + 1.0f);
        const int h = std::clamp(int(v * 13.0f), 2, 13);
        for (int y = 0; y < h; ++y) {
            const std::uint8_t ink = y == h - 1 ? p.cyan.index(6) : p.cyan.index(y * 4 / 13 + 1);
            artkit::fill_rect(c, 124 + i * 4, 14 + 14 - y, 3, 1, ink);
        }
    }
    // Status lamps under the scan tab.
    lamp(c, p, 228, 17, p.amber, true, "PWR");
    lamp(c, p, 228, 25, p.magenta, false, "ERR");
    lamp(c, p, 262, 17, p.cyan, true, "NAV");
    lamp(c, p, 262, 25, p.cyan, true, "LNK");
    inset(c, p, 290, 14, 22, 15);
    draw_text(c, 293, 16, "SEC", p.steel.index(6));
    draw_text(c, 293, 23, "12", p.magenta.index(6));
    // Rivets at the ends.
    for (int x : {3, kScreenWidth - 4}) {
        c.at(x, 16) = p.steel.index(6);
        c.at(x, 27) = p.steel.index(6);
    }
    return c;
}

std::vector<Canvas> draw_proj_frames() {
    const Palette& p = palette();
    constexpr float kCx = 30.5f, kCy = 23.5f, kRadius = 13.0f;
    constexpr float kTilt = 0.38f;  // radians: the north pole leans toward the viewer
    constexpr float kDegrees = 3.14159265f / 180.0f;
    constexpr int kSamples = 240;
    std::vector<Canvas> frames;
    for (int f = 0; f < kProjFrames; ++f) {
        Canvas c(kProjWidth, kProjHeight, p.night.index(0));
        // Frame and corner brackets.
        artkit::draw_polyline(c, std::array<Point, 4>{{{0, 0}, {kProjWidth - 1, 0}, {kProjWidth - 1, kProjHeight - 1}, {0, kProjHeight - 1}}},
                              true, p.cyan.index(2));
        for (auto [x, y, dx, dy] : {std::array{0, 0, 1, 1}, {kProjWidth - 1, 0, -1, 1}, {0, kProjHeight - 1, 1, -1},
                                    {kProjWidth - 1, kProjHeight - 1, -1, -1}}) {
            for (int d = 0; d < 4; ++d) {
                c.at(x + dx * d, y) = p.cyan.index(6);
                c.at(x, y + dy * d) = p.cyan.index(6);
            }
        }
        draw_text(c, 4, 3, "PROJ", p.cyan.index(5));
        char azimuth[8];
        std::snprintf(azimuth, sizeof azimuth, "%03d", 10 * f);
        draw_text(c, kProjWidth - 4 - text_width(azimuth), 3, azimuth, p.grey.index(5));

        // The globe: a dark body so it reads as a solid, its back half in
        // dim cyan seen through it, then the front.
        artkit::fill_circle(c, kCx, kCy, kRadius + 0.5f, p.night.index(2));
        const float turn = float(10 * f) * kDegrees;
        auto plot = [&](float lat, float lon, bool front_pass, std::uint8_t ink) {
            const float x = std::cos(lat) * std::sin(lon + turn);
            const float y = std::sin(lat);
            const float z = std::cos(lat) * std::cos(lon + turn);
            const float ty = y * std::cos(kTilt) - z * std::sin(kTilt);
            const float tz = y * std::sin(kTilt) + z * std::cos(kTilt);
            if ((tz >= 0.0f) != front_pass) return;
            c.plot(int(std::floor(kCx + kRadius * x)), int(std::floor(kCy - kRadius * ty)), ink);
        };
        for (bool front : {false, true}) {
            const std::uint8_t ink = front ? p.cyan.index(5) : p.cyan.index(1);
            for (int m = 0; m < 12; ++m) {
                for (int s = 0; s <= kSamples / 2; ++s) {
                    plot((float(s) / float(kSamples / 2) - 0.5f) * 180.0f * kDegrees, float(30 * m) * kDegrees, front, ink);
                }
            }
            for (int lat : {-60, -30, 0, 30, 60}) {
                const std::uint8_t line = front && lat == 0 ? p.cyan.index(7) : ink;
                for (int s = 0; s < kSamples; ++s) plot(float(lat) * kDegrees, float(s) * 360.0f / kSamples * kDegrees, front, line);
            }
        }
        artkit::stroke_circle(c, kCx, kCy, kRadius + 1.0f, p.cyan.index(3));
        // A fixed reticle marks the point under survey.
        c.at(int(kCx), int(kCy)) = p.magenta.index(7);
        for (int d : {-3, -2, 2, 3}) {
            c.plot(int(kCx) + d, int(kCy), p.magenta.index(5));
            c.plot(int(kCx), int(kCy) + d, p.magenta.index(5));
        }
        frames.push_back(std::move(c));
    }
    return frames;
}

}  // namespace land_gen
