// The flat: lit by the city through the window, the CRT's cyan glow from
// the left, and nothing else; everything below the desk sinks into dark.
#include "tools/room/flat.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/artkit/dither.h"
#include "tools/artkit/draw.h"
#include "tools/artkit/random.h"
#include "tools/room/layout.h"
#include "tools/room/machines.h"
#include "tools/room/palette.h"

namespace room {

namespace {

using artkit::Canvas;
using artkit::Field;
using artkit::Point;
using artkit::Range;

constexpr std::uint64_t kFlatSeed = 0xF1A7ull;
constexpr int kFloorTop = 168;
constexpr int kWindowFrame = 3;  // frame width around the glass
constexpr int kSillOverhang = 5;
constexpr float kHaloRim = 4.0f;  // the halo's outer quarter is dithered
constexpr int kHaloBayer = 4;
constexpr float kCrtGlowReach = 50.0f;

float distance(float x, float y, Point c) { return std::hypot(x - c.x, y - c.y); }

// Wall light: the window's glow spreads from the glass, the CRT adds a
// cyan pool; corners fall into dark.
void draw_wall(Canvas& room) {
    const Palette& p = palette();
    Field wall(kRoomWidth, kFloorTop, 0.0f);
    Field cyan(kRoomWidth, kRoomHeight, -1.0f);
    const Point window{float(kWindowGlass.x + kWindowGlass.width / 2), float(kWindowGlass.y + kWindowGlass.height / 2)};
    const Point crt{float(kCrtScreen.x + kCrtScreen.width / 2), float(kCrtScreen.y + kCrtScreen.height / 2)};
    for (int y = 0; y < kFloorTop; ++y) {
        for (int x = 0; x < kRoomWidth; ++x) {
            const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
            const float glow = std::max(0.0f, 1.0f - distance(fx, fy * 1.3f, {window.x, window.y * 1.3f}) / 150.0f);
            wall.at(x, y) = 0.08f + 0.62f * glow * glow;
            const float pool = 1.0f - distance(fx, fy, crt) / kCrtGlowReach;
            if (pool > 0) cyan.at(x, y) = 0.45f * pool;
        }
    }
    artkit::paint_ramp(room, wall, p.wall, artkit::Dither::Bayer4);
    // The pool's rim is dithered into the wall, so it reads as light, not a disc.
    Field halo(kRoomWidth, kRoomHeight, -1.0f);
    for (int y = 0; y < kFloorTop; ++y) {
        for (int x = 0; x < kRoomWidth; ++x) {
            const float t = cyan.at(x, y);
            if (t > 0 && t * kHaloRim > artkit::bayer_threshold(x, y, kHaloBayer)) halo.at(x, y) = t;
        }
    }
    artkit::paint_ramp(room, halo, Range{p.glass.first, 4}, artkit::Dither::Bayer4);
}

void draw_floor(Canvas& room) {
    const Palette& p = palette();
    Field floor(kRoomWidth, kRoomHeight, -1.0f);
    for (int y = kFloorTop; y < kRoomHeight; ++y) {
        for (int x = 0; x < kRoomWidth; ++x) {
            const float t = float(y - kFloorTop) / float(kRoomHeight - kFloorTop);
            const float centre = 1.0f - std::abs(float(x) - 130.0f) / 200.0f;
            floor.at(x, y) = 0.05f + 0.22f * centre * (1.0f - t);
        }
    }
    artkit::paint_ramp(room, floor, p.wall, artkit::Dither::Bayer4);
    artkit::draw_line(room, 0, kFloorTop, kRoomWidth - 1, kFloorTop, p.wall.index(0));  // skirting shadow
    // Floorboards converge toward the window.
    for (int i = -6; i <= 10; ++i) {
        const int x0 = 130 + i * 22, x1 = 130 + i * 40;
        artkit::draw_line(room, x0, kFloorTop + 1, x1, kRoomHeight - 1, p.wall.index(0));
    }
}

void draw_window(Canvas& room) {
    const Palette& p = palette();
    const Rect g = kWindowGlass;
    const int f = kWindowFrame;
    artkit::fill_rect(room, g.x - f, g.y - f, g.width + 2 * f, g.height + 2 * f, p.wall.index(2));
    // The frame's inner edges catch the city light.
    artkit::fill_rect(room, g.x - 1, g.y - 1, g.width + 2, g.height + 2, p.wall.index(5));
    artkit::fill_rect(room, g.x, g.y, g.width, g.height, kKey);
    artkit::fill_rect(room, kMullionX, g.y, 2, g.height, p.wall.index(3));
    artkit::draw_line(room, kMullionX, g.y, kMullionX, g.bottom() - 1, p.wall.index(5));
    artkit::draw_line(room, g.x, kTransomY, g.right() - 1, kTransomY, p.wall.index(4));
    // Sill: lit on top, its front in shadow.
    const int sill_y = g.bottom() + f - 1;
    artkit::fill_rect(room, g.x - f - kSillOverhang, sill_y, g.width + 2 * (f + kSillOverhang), 3, p.wall.index(3));
    artkit::draw_line(room, g.x - f - kSillOverhang, sill_y, g.right() + f + kSillOverhang - 1, sill_y, p.wall.index(6));
    artkit::draw_line(room, g.x - f - kSillOverhang, sill_y + 3, g.right() + f + kSillOverhang - 1, sill_y + 3,
                      p.wall.index(0));
    // A tired blind rolled up under the lintel.
    artkit::fill_rect(room, g.x - f - 2, g.y - f - 4, g.width + 2 * f + 4, 4, p.wall.index(3));
    artkit::draw_line(room, g.x - f - 2, g.y - f - 1, g.right() + f + 1, g.y - f - 1, p.wall.index(1));
    artkit::draw_line(room, g.x - f - 2, g.y - f - 4, g.right() + f + 1, g.y - f - 4, p.wall.index(5));
}

// A box lit from above: a bright top edge, a face, a shaded right side.
void draw_box(Canvas& room, Rect r, Range ramp, int face, int top, int shadow) {
    artkit::fill_rect(room, r.x, r.y, r.width, r.height, ramp.index(face));
    artkit::draw_line(room, r.x, r.y, r.right() - 1, r.y, ramp.index(top));
    artkit::draw_line(room, r.right() - 1, r.y + 1, r.right() - 1, r.bottom() - 1, ramp.index(shadow));
    artkit::draw_line(room, r.x, r.bottom() - 1, r.right() - 1, r.bottom() - 1, ramp.index(shadow));
}

void draw_desk(Canvas& room) {
    const Palette& p = palette();
    const int left = 8, right = 192;
    artkit::fill_rect(room, left, kDeskTop, right - left, 4, p.wall.index(4));
    artkit::draw_line(room, left, kDeskTop, right - 1, kDeskTop, p.wall.index(6));
    artkit::draw_line(room, left, kDeskTop + 4, right - 1, kDeskTop + 4, p.wall.index(1));
    // The desk's front and a drawer unit, mostly in the dark.
    artkit::fill_rect(room, left + 2, kDeskTop + 5, 4, kFloorTop - kDeskTop - 2, p.wall.index(1));
    artkit::fill_rect(room, right - 6, kDeskTop + 5, 4, kFloorTop - kDeskTop - 2, p.wall.index(1));
    draw_box(room, {left + 6, kDeskTop + 5, 40, 30}, p.wall, 2, 3, 1);
    artkit::draw_line(room, left + 10, kDeskTop + 15, left + 41, kDeskTop + 15, p.wall.index(1));
    artkit::draw_line(room, left + 10, kDeskTop + 25, left + 41, kDeskTop + 25, p.wall.index(1));
    for (int d : {10, 20, 30}) artkit::fill_rect(room, left + 23, kDeskTop + d - 2, 6, 1, p.steel.index(4));
}

void draw_crt(Canvas& room) {
    const Palette& p = palette();
    const Rect c = kCrtCase;
    const Rect s = kCrtScreen;
    // Case: a deep box, its top and left lit by the window, the front bezel
    // washed with the glass's own light.
    draw_box(room, c, p.steel, 2, 4, 0);
    artkit::draw_line(room, c.x, c.y + 1, c.x, c.bottom() - 2, p.steel.index(3));
    artkit::fill_rect(room, s.x - 3, s.y - 3, s.width + 6, s.height + 6, p.steel.index(2));
    artkit::draw_line(room, s.x - 3, s.bottom() + 2, s.right() + 2, s.bottom() + 2, p.steel.index(4));
    artkit::draw_line(room, s.right() + 2, s.y - 3, s.right() + 2, s.bottom() + 2, p.steel.index(4));
    artkit::fill_rect(room, s.x - 1, s.y - 1, s.width + 2, s.height + 2, p.steel.index(0));
    artkit::fill_rect(room, s.x, s.y, s.width, s.height, p.glass.index(0));
    // Power LED and the badge under the glass.
    room.plot(c.right() - 7, c.bottom() - 5, p.green.index(4));
    artkit::fill_rect(room, c.x + 6, c.bottom() - 5, 10, 2, p.steel.index(5));
    // Keyboard on the desk in front of it.
    const int ky = kDeskTop + 1;
    artkit::fill_rect(room, c.x + 4, ky, c.width - 6, 4, p.steel.index(2));
    artkit::draw_line(room, c.x + 4, ky, c.right() - 3, ky, p.steel.index(5));
    for (int x = c.x + 6; x < c.right() - 4; x += 3) room.plot(x, ky + 2, p.steel.index(4));
}

void draw_monitor(Canvas& room) {
    const Palette& p = palette();
    const Rect s = kMonitorScreen;
    const Rect bezel{s.x - 2, s.y - 2, s.width + 4, s.height + 4};
    draw_box(room, bezel, p.steel, 2, 4, 0);
    artkit::fill_rect(room, s.x, s.y, s.width, s.height, p.glass.index(0));
    // Its stand, down to the desk.
    artkit::fill_rect(room, s.x + s.width / 2 - 2, bezel.bottom(), 4, kDeskTop - bezel.bottom(), p.steel.index(1));
    artkit::fill_rect(room, s.x + s.width / 2 - 6, kDeskTop - 1, 12, 1, p.steel.index(3));
}

void draw_cabinet(Canvas& room) {
    const Palette& p = palette();
    const Rect c = kCabinet;
    draw_box(room, c, p.steel, 1, 2, 0);
    // The left side faces the window: a lit edge, a second for the bevel.
    artkit::draw_line(room, c.x, c.y, c.x, c.bottom() - 1, p.steel.index(4));
    artkit::draw_line(room, c.x + 1, c.y, c.x + 1, c.bottom() - 1, p.steel.index(2));
    // The reel's recess behind its glass door.
    const Rect r = kReel;
    artkit::fill_rect(room, r.x - 2, 0, r.width + 4, r.bottom() + 2, p.steel.index(0));
    artkit::draw_line(room, r.x - 2, r.bottom() + 2, r.right() + 1, r.bottom() + 2, p.steel.index(4));
    // Tape path to the head block beside the reel.
    const int head_x = r.right() + 5;
    artkit::fill_rect(room, head_x, 10, 7, 14, p.steel.index(4));
    artkit::draw_line(room, head_x, 10, head_x + 6, 10, p.steel.index(6));
    // Panels: seams, vents and a row of status lights.
    for (int y : {50, 96, 140}) {
        artkit::draw_line(room, c.x + 3, y, c.right() - 3, y, p.steel.index(0));
        artkit::draw_line(room, c.x + 3, y + 1, c.right() - 3, y + 1, p.steel.index(3));
    }
    for (int y = 58; y < 90; y += 3) artkit::draw_line(room, c.x + 24, y, c.right() - 8, y, p.steel.index(0));
    // The name plate, its letters lit faintly from inside.
    const Rect plate{c.x + 4, 58, 23, 9};
    artkit::fill_rect(room, plate.x, plate.y, plate.width, plate.height, p.steel.index(0));
    artkit::draw_line(room, plate.x, plate.bottom(), plate.right() - 1, plate.bottom(), p.steel.index(3));
    draw_label(room, "SIREL", plate.x + 2, plate.y + 2, p.glass.index(4));
    // A strip of status lamps under it.
    for (int i = 0; i < 4; ++i) room.plot(plate.x + 3 + 5 * i, plate.bottom() + 4, p.glass.index(i % 2 ? 2 : 5));
    artkit::Rng rng(kFlatSeed);
    for (int i = 0; i < 8; ++i) {
        const int x = c.x + 24 + 4 * i;
        const bool on = rng.chance(0.6f);
        room.plot(x, 104, on ? p.green.index(4) : p.green.index(1));
        room.plot(x, 108, rng.chance(0.5f) ? p.lamp.index(5) : p.lamp.index(1));
    }
    // The alarm lamp's socket, dark until the scene lights it.
    const Rect l = kLamp;
    artkit::fill_rect(room, l.x, l.y, l.width, l.height, p.steel.index(0));
    artkit::fill_rect(room, l.x + 2, l.y + 2, l.width - 4, l.height - 4, p.red.index(0));
    artkit::draw_line(room, l.x, l.bottom(), l.right() - 1, l.bottom(), p.steel.index(4));
    // Lower doors with handles.
    artkit::draw_line(room, c.x + c.width / 2, 142, c.x + c.width / 2, c.bottom() - 3, p.steel.index(0));
    for (int dx : {-5, 4}) artkit::fill_rect(room, c.x + c.width / 2 + dx, 150, 1, 8, p.steel.index(5));
    // Its feet and the shadow on the floor.
    artkit::fill_rect(room, c.x - 2, c.bottom(), c.width + 6, 2, p.wall.index(0));
}

// Cables from the cabinet to the desk, sagging.
void draw_cables(Canvas& room) {
    const Palette& p = palette();
    for (int i = 0; i < 2; ++i) {
        const float x0 = float(kCabinet.x), y0 = 120.0f + 6.0f * float(i);
        const float x1 = 170.0f, y1 = float(kDeskTop) + 1;
        int px = -1, py = -1;
        for (int s = 0; s <= 40; ++s) {
            const float t = float(s) / 40.0f;
            const float x = x0 + (x1 - x0) * t;
            const float y = y0 + (y1 - y0) * t + 14.0f * std::sin(t * 3.14159265f) * (1.0f + 0.4f * float(i));
            const int ix = artkit::pixel_of(x), iy = artkit::pixel_of(y);
            if (px >= 0) artkit::draw_line(room, px, py, ix, iy, p.wall.index(0));
            px = ix;
            py = iy;
        }
    }
}

// A poster on the right wall, barely readable in the dark.
void draw_poster(Canvas& room) {
    const Palette& p = palette();
    const Rect r{276, 40, 30, 42};
    draw_box(room, r, p.wall, 3, 4, 1);
    artkit::fill_ellipse(room, float(r.x) + 15.0f, float(r.y) + 16.0f, 9.0f, 9.0f, p.wall.index(5));
    artkit::fill_ellipse(room, float(r.x) + 12.0f, float(r.y) + 13.0f, 5.0f, 5.0f, p.wall.index(6));
    for (int y = r.y + 30; y < r.bottom() - 3; y += 3) artkit::draw_line(room, r.x + 5, y, r.right() - 6, y, p.wall.index(2));
}

// A shelf over the CRT: books, a box of disks and a plant, in the CRT's
// light from below.
void draw_shelf(Canvas& room) {
    const Palette& p = palette();
    constexpr int kShelfY = 52, kShelfLeft = 14, kShelfRight = 74;
    artkit::fill_rect(room, kShelfLeft, kShelfY, kShelfRight - kShelfLeft, 2, p.wall.index(4));
    artkit::draw_line(room, kShelfLeft, kShelfY + 2, kShelfRight - 1, kShelfY + 2, p.wall.index(1));
    for (int x : {kShelfLeft + 4, kShelfRight - 6}) artkit::fill_rect(room, x, kShelfY + 2, 2, 4, p.wall.index(2));
    artkit::Rng rng(kFlatSeed + 1);
    const std::array<Range, 4> covers = {Range{p.wall.first + 2, 3}, Range{p.red.first, 3}, Range{p.steel.first + 1, 3},
                                         Range{p.hoodie.first, 3}};
    int x = kShelfLeft + 2;
    while (x < kShelfLeft + 34) {
        const int w = rng.range(2, 4), h = rng.range(10, 15);
        const Range cover = covers[static_cast<std::size_t>(rng.range(0, int(covers.size()) - 1))];
        artkit::fill_rect(room, x, kShelfY - h, w, h, cover.index(0));
        artkit::draw_line(room, x, kShelfY - h, x, kShelfY - 1, cover.index(1));  // the lit spine edge
        x += w;
    }
    // A book leaning on the last.
    artkit::draw_line(room, x, kShelfY - 1, x + 7, kShelfY - 11, p.wall.index(3));
    artkit::draw_line(room, x + 1, kShelfY - 1, x + 8, kShelfY - 11, p.wall.index(2));
    artkit::draw_line(room, x + 2, kShelfY - 1, x + 9, kShelfY - 11, p.wall.index(2));
    // A plant at the end: leaves from a pot.
    const int pot_x = kShelfRight - 14;
    artkit::fill_rect(room, pot_x, kShelfY - 6, 8, 6, p.lamp.index(1));
    artkit::draw_line(room, pot_x, kShelfY - 6, pot_x + 7, kShelfY - 6, p.lamp.index(3));
    const std::array<std::array<int, 4>, 6> leaves = {{
        {3, -6, -2, -14}, {4, -6, 4, -17}, {4, -6, 10, -13}, {3, -6, -4, -9}, {5, -6, 12, -8}, {4, -6, 7, -16}}};
    for (const auto& l : leaves) {
        artkit::draw_line(room, pot_x + l[0], kShelfY + l[1], pot_x + l[2], kShelfY + l[3], p.green.index(1));
        room.plot(pot_x + l[2], kShelfY + l[3], p.green.index(2));
    }
}

}  // namespace

Canvas draw_flat() {
    Canvas room(kRoomWidth, kRoomHeight, kBlack);
    draw_wall(room);
    draw_floor(room);
    draw_poster(room);
    draw_shelf(room);
    draw_window(room);
    draw_desk(room);
    draw_cables(room);
    draw_crt(room);
    draw_monitor(room);
    draw_cabinet(room);
    return room;
}

}  // namespace room
