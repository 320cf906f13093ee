// "contour-bg": the survey map the scene scrolls. A night-blue relief map in
// the manner of a hypsometric chart: flat tints between the contour lines
// (no dithering, so the bands read as drawn), water hatched in a darker
// blue, every third contour and the shore picked out in cyan, a dotted
// graticule with its labels, a few surveyed summits and a magenta route in
// the upper part of the sheet. The lettering and markers keep to the top and
// the sides; the middle and lower middle, where the terrain and the proj
// panel are drawn, hold only contours and the graticule, so the terrain's
// brighter lines stay the brightest thing there.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "land_art.h"

namespace land_gen {

namespace {

using artkit::Canvas;

constexpr std::uint32_t kReliefSeed = 0x1A4D5u;
constexpr float kReliefScale = 1.0f / 170.0f;
constexpr int kLevels = 12;      // contour levels over the whole height range
constexpr int kSeaLevel = 3;     // levels below are water
constexpr int kMajorEvery = 3;   // every third contour is drawn in cyan
constexpr int kGridStep = 40;
constexpr int kGridX0 = 20, kGridY0 = 28;
constexpr int kWaterHatchPeriod = 5;

struct Box {
    int x0, y0, x1, y1;
    bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

artkit::Field relief() {
    const artkit::SimplexNoise noise(kReliefSeed);
    artkit::Field height(kScreenWidth, kMapHeight);
    float low = 1e9f, high = -1e9f;
    for (int y = 0; y < kMapHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            // A ridge runs from the upper left to the right; the noise breaks it up.
            const float ridge = 0.35f * std::exp(-std::pow((float(y) - 0.35f * float(x) - 40.0f) / 70.0f, 2.0f));
            const float v = artkit::fractal(noise, {3, 2.0f, 0.4f}, float(x) * kReliefScale, float(y) * kReliefScale) + ridge;
            height.at(x, y) = v;
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    for (float& v : height.cells()) v = (v - low) / (high - low);
    return height;
}

// Map lettering sits on a patch of the darkest ground, one pixel round, so
// no contour runs through it.
void label(Canvas& map, const Palette& p, int x, int y, std::string_view text, std::uint8_t ink) {
    artkit::fill_rect(map, x - 1, y - 1, text_width(text) + 2, kGlyphHeight + 2, p.night.index(0));
    draw_text(map, x, y, text, ink);
}

void draw_graticule(Canvas& map, const Palette& p, const artkit::Grid<int>& level) {
    const std::uint8_t dot = p.cyan.index(1), cross = p.cyan.index(3);
    for (int y = 0; y < kMapHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const bool on_x = (x - kGridX0) % kGridStep == 0 && y % 2 == 0;
            const bool on_y = (y - kGridY0) % kGridStep == 0 && x % 2 == 0;
            if ((on_x || on_y) && level.at(x, y) >= 0) map.at(x, y) = dot;
        }
    }
    for (int gy = kGridY0; gy < kMapHeight; gy += kGridStep) {
        for (int gx = kGridX0; gx < kScreenWidth; gx += kGridStep) {
            for (int d = -2; d <= 2; ++d) {
                map.plot(gx + d, gy, cross);
                map.plot(gx, gy + d, cross);
            }
        }
        char text[8];
        std::snprintf(text, sizeof text, "%02dN", 61 - (gy - kGridY0) / kGridStep);
        label(map, p, 3, gy - kGlyphHeight - 2, text, p.cyan.index(3));
    }
    for (int gx = kGridX0 + kGridStep; gx < kScreenWidth; gx += 2 * kGridStep) {
        char text[8];
        std::snprintf(text, sizeof text, "%03dE", 140 + (gx - kGridX0) / kGridStep * 5);
        label(map, p, gx + 3, kGridY0 - kGlyphHeight - 2, text, p.cyan.index(3));
    }
}

// Summits: the highest point of each of a few cells of the upper sheet and
// the sides, marked with a small triangle and their height.
void draw_summits(Canvas& map, const Palette& p, const artkit::Field& height) {
    constexpr std::array<Box, 4> kCells{{{90, 8, 170, 80}, {180, 8, 250, 80}, {262, 40, 296, 110}, {8, 110, 56, 190}}};
    for (const Box& cell : kCells) {
        int bx = cell.x0, by = cell.y0;
        for (int y = cell.y0; y < cell.y1; ++y) {
            for (int x = cell.x0; x < cell.x1; ++x) {
                if (height.at(x, y) > height.at(bx, by)) bx = x, by = y;
            }
        }
        if (int(height.at(bx, by) * kLevels) <= kSeaLevel + 2) continue;
        const std::uint8_t ink = p.amber.index(5);
        const std::array<artkit::Point, 3> tri{{{float(bx) + 0.5f, float(by) - 2.5f},
                                                {float(bx) + 3.5f, float(by) + 2.5f},
                                                {float(bx) - 2.5f, float(by) + 2.5f}}};
        artkit::draw_polyline(map, tri, true, ink);
        map.at(bx, by + 1) = p.amber.index(7);
        const int metres = 400 + int(height.at(bx, by) * 1800.0f) / 10 * 10;
        label(map, p, bx + 5, by - 2, std::to_string(metres), p.grey.index(4));
    }
}

// The route across the top of the sheet: dashed, with ringed waypoints.
void draw_route(Canvas& map, const Palette& p) {
    constexpr std::array<artkit::Point, 5> kWaypoints{{{34, 66}, {98, 90}, {150, 58}, {214, 74}, {286, 40}}};
    int step = 0;
    for (std::size_t i = 0; i + 1 < kWaypoints.size(); ++i) {
        const auto a = kWaypoints[i], b = kWaypoints[i + 1];
        artkit::line_pixels(int(a.x), int(a.y), int(b.x), int(b.y), [&](int x, int y) {
            if (step++ % 6 < 4) map.plot(x, y, p.magenta.index(4));
        });
    }
    for (std::size_t i = 0; i < kWaypoints.size(); ++i) {
        const auto w = kWaypoints[i];
        artkit::fill_circle(map, w.x + 0.5f, w.y + 0.5f, 3.2f, p.night.index(0));
        artkit::stroke_circle(map, w.x + 0.5f, w.y + 0.5f, 3.2f, p.magenta.index(6));
        map.at(int(w.x), int(w.y)) = p.magenta.index(7);
        label(map, p, int(w.x) + 5, int(w.y) + 3, "WP" + std::to_string(i + 1), p.magenta.index(5));
    }
}

void draw_scale_bar(Canvas& map, const Palette& p) {
    constexpr int x0 = 252, y0 = 8, segment = 12;
    for (int s = 0; s < 4; ++s) {
        const std::uint8_t ink = s % 2 == 0 ? p.cyan.index(5) : p.night.index(1);
        artkit::fill_rect(map, x0 + s * segment, y0, segment, 2, ink);
    }
    artkit::draw_line(map, x0 - 1, y0 - 1, x0 + 4 * segment, y0 - 1, p.cyan.index(3));
    artkit::draw_line(map, x0 - 1, y0 + 2, x0 + 4 * segment, y0 + 2, p.cyan.index(3));
    draw_text(map, x0 - 1, y0 + 5, "0", p.cyan.index(4));
    draw_text(map, x0 + 4 * segment - text_width("2KM") + 1, y0 + 5, "2KM", p.cyan.index(4));
}

}  // namespace

Canvas draw_map() {
    const Palette& p = palette();
    const artkit::Field height = relief();
    // Level of each pixel; water is stored negative so the grid skips it.
    artkit::Grid<int> level(kScreenWidth, kMapHeight);
    for (int y = 0; y < kMapHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) level.at(x, y) = std::min(int(height.at(x, y) * kLevels), kLevels - 1);
    }

    Canvas map(kScreenWidth, kMapHeight, p.night.index(1));
    for (int y = 0; y < kMapHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const int l = level.at(x, y);
            if (l < kSeaLevel) {
                const bool hatch = y % kWaterHatchPeriod == 2 && (x / 2 + y) % 4 != 0;
                map.at(x, y) = hatch ? p.deep.index(4) : p.deep.index(std::min(l, 2) + 1);
            } else {
                map.at(x, y) = p.night.index(1 + (l - kSeaLevel) * 4 / (kLevels - kSeaLevel));
            }
        }
    }
    // Contours on the higher side of each level change, one pixel wide.
    for (int y = 0; y < kMapHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const int l = level.at(x, y);
            int lowest = l;
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                lowest = std::min(lowest, level.get(x + dx, y + dy, l));
            }
            if (lowest == l) continue;
            std::uint8_t ink = p.night.index(5);
            if (l == kSeaLevel) ink = p.cyan.index(3);
            else if (l % kMajorEvery == 0) ink = p.cyan.index(2);
            else if (l < kSeaLevel) ink = p.deep.index(5);
            map.at(x, y) = ink;
        }
    }
    // Lone pixels where a contour grazes a tint are noise; the lettering and
    // dotted lines drawn after are meant to be fine.
    artkit::remove_orphans(map);
    artkit::Grid<int> land_only = level;
    for (int& l : land_only.cells()) l = l < kSeaLevel ? -1 : l;
    draw_graticule(map, p, land_only);
    draw_route(map, p);
    draw_summits(map, p, height);
    draw_scale_bar(map, p);
    return map;
}

}  // namespace land_gen
