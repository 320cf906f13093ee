// The typing close-up: a keyboard in perspective under the CRT, two hands
// built from rounded solids and lit from the screen above them. Each frame
// picks the finger that strikes (its key goes down) and the ones lifting for
// the next stroke; the text on the screen grows with the strokes.
#include "tools/room/room_typing.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/artkit/check.h"
#include "tools/artkit/dither.h"
#include "tools/artkit/draw.h"
#include "tools/artkit/palette.h"
#include "tools/artkit/random.h"
#include "tools/artkit/relief.h"
#include "tools/artkit/shade.h"

namespace room {

namespace {

using artkit::Canvas;
using artkit::Point;
using artkit::Range;

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr std::uint8_t kScratchKey = 255;  // background of the hands' own canvas
constexpr std::uint64_t kStrokeSeed = 0x7E1Dull;
constexpr std::uint64_t kTextSeed = 0x7E47ull;

struct TypingPalette {
    Range night, steel, cyan, green, skin, hoodie, ink;
    gfx2d::PaletteData data{};
};

TypingPalette build_palette() {
    artkit::PaletteBuilder b;
    TypingPalette p;
    p.night = artkit::take(b.add_master("night"));
    p.steel = artkit::take(b.add_master("steel"));
    p.cyan = artkit::take(b.add_master("cyan"));
    p.green = artkit::take(b.add_master("green"));
    p.skin = artkit::take(b.add_master("skin"));
    p.hoodie = artkit::take(b.add_master("hoodie"));
    // Outlines a step below skin, sleeve and keys, tinted by each.
    const std::array<artkit::Rgb6, 3> ink = {{{8, 3, 5}, {4, 2, 8}, {2, 3, 6}}};
    p.ink = artkit::take(b.add(artkit::Ramp{"ink", {ink.begin(), ink.end()}}));
    p.data = b.palette();
    return p;
}

const TypingPalette& tp() {
    static const TypingPalette built = build_palette();
    return built;
}

float ease(float t) { return t * t * (3.0f - 2.0f * t); }
Point lerp(Point a, Point b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// ---- The CRT's foot and the desk --------------------------------------------

constexpr int kGlassLeft = 64, kGlassRight = 256, kGlassBottom = 36;
constexpr int kCaseLeft = 40, kCaseRight = 280, kCaseBottom = 50;
constexpr int kTextPitch = 6, kTextTop = 3, kTextLeft = 72, kCharWidth = 4;
constexpr int kTextLines = 5;
constexpr int kLineChars = 40;
constexpr int kLedX = 262, kLedY = 43;

void draw_desk(Canvas& c) {
    const TypingPalette& p = tp();
    artkit::Field desk(kWidth, kHeight);
    artkit::Field pool(kWidth, kHeight, -1.0f);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const float dx = (float(x) - 160.0f) / 240.0f, dy = (float(y) - 40.0f) / 170.0f;
            const float d = std::sqrt(dx * dx + dy * dy);
            desk.at(x, y) = 0.08f + 0.5f * std::max(0.0f, 1.0f - d) * std::max(0.0f, 1.0f - d);
            const float qx = (float(x) - 160.0f) / 150.0f, qy = (float(y) - 50.0f) / 40.0f;
            const float q = 1.0f - std::sqrt(qx * qx + qy * qy);
            if (q > 0 && y > kCaseBottom) pool.at(x, y) = 0.3f * q;
        }
    }
    artkit::paint_ramp(c, desk, p.night, artkit::Dither::Bayer4);
    // The CRT's light spills cyan onto the desk right under it; only the
    // upper half of each Bayer cell takes it, so it reads as a glow.
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (pool.at(x, y) > 0 && pool.at(x, y) * 3.0f < artkit::bayer_threshold(x, y, 4)) pool.at(x, y) = -1.0f;
        }
    }
    artkit::paint_ramp(c, pool, Range{p.cyan.first, 3}, artkit::Dither::Bayer4);
}

// Tiny text: each character a 3 x 2 pattern from a hash, like letters seen
// from a little too far.
void draw_text_char(Canvas& c, int x, int y, std::uint32_t hash, std::uint8_t colour) {
    const std::uint32_t bits = (hash % 62u) + 1u;
    for (int i = 0; i < 6; ++i) {
        if (bits & (1u << i)) c.plot(x + i % 3, y + i / 3, colour);
    }
}

void draw_crt(Canvas& c, int typed, bool cursor) {
    const TypingPalette& p = tp();
    // The case and its lower bezel, lit from the glass above.
    artkit::fill_rect(c, kCaseLeft, 0, kCaseRight - kCaseLeft, kCaseBottom, p.steel.index(2));
    artkit::fill_rect(c, kCaseLeft + 4, 0, kCaseRight - kCaseLeft - 8, kGlassBottom + 6, p.steel.index(3));
    artkit::draw_line(c, kCaseLeft, kCaseBottom - 1, kCaseRight - 1, kCaseBottom - 1, p.steel.index(0));
    artkit::draw_line(c, kCaseLeft, kCaseBottom - 4, kCaseRight - 1, kCaseBottom - 4, p.steel.index(4));
    artkit::draw_line(c, kCaseLeft, 0, kCaseLeft, kCaseBottom - 1, p.steel.index(4));
    artkit::draw_line(c, kCaseRight - 1, 0, kCaseRight - 1, kCaseBottom - 1, p.steel.index(1));
    // The stand under it.
    const std::array<Point, 4> stand = {{{120, float(kCaseBottom)}, {200, float(kCaseBottom)}, {212, 60}, {108, 60}}};
    artkit::fill_polygon(c, stand, p.steel.index(1));
    artkit::draw_line(c, 108, 60, 211, 60, p.night.index(0));
    // The glass: rounded lower corners, brighter to the middle, scanlines.
    Canvas glass_mask(kWidth, kHeight, 0);
    artkit::fill_rect(glass_mask, kGlassLeft, 0, kGlassRight - kGlassLeft, kGlassBottom - 8, std::uint8_t{1});
    artkit::fill_rect(glass_mask, kGlassLeft + 8, 0, kGlassRight - kGlassLeft - 16, kGlassBottom, std::uint8_t{1});
    artkit::fill_circle(glass_mask, float(kGlassLeft + 8), float(kGlassBottom - 8), 8.0f, std::uint8_t{1});
    artkit::fill_circle(glass_mask, float(kGlassRight - 8), float(kGlassBottom - 8), 8.0f, std::uint8_t{1});
    artkit::Field glass(kWidth, kHeight, -1.0f);
    for (int y = 0; y < kGlassBottom; ++y) {
        for (int x = kGlassLeft; x < kGlassRight; ++x) {
            if (!glass_mask.at(x, y)) continue;
            const float dx = (float(x) - 160.0f) / 110.0f, dy = (float(y) + 30.0f) / 70.0f;
            glass.at(x, y) = std::max(0.0f, 0.55f - 0.5f * (dx * dx + dy * dy)) * (y % 2 ? 0.7f : 1.0f);
        }
    }
    artkit::paint_ramp(c, glass, Range{p.cyan.first, 4}, artkit::Dither::Bayer4);
    // The lit lip under the glass.
    for (int x = kGlassLeft + 8; x < kGlassRight - 8; ++x) c.plot(x, kGlassBottom, p.steel.index(6));
    // The listing: full lines above, the line being typed at the bottom.
    artkit::Rng rng(kTextSeed);
    for (int line = 0; line < kTextLines; ++line) {
        const int y = kTextTop + line * kTextPitch;
        const bool last = line == kTextLines - 1;
        const int indent = rng.range(0, 3) * 2;
        const int length = last ? typed : rng.range(14, kLineChars - indent);
        for (int i = 0; i < length; ++i) {
            const std::uint32_t h = artkit::hash_cell(line, i, 0, std::uint32_t(kTextSeed));
            if (h % 7u == 0u) continue;  // a space
            const std::uint8_t colour = i < 4 && line % 2 == 0 ? p.cyan.index(6) : p.green.index(4 + int(h % 2u));
            draw_text_char(c, kTextLeft + (indent + i) * kCharWidth, y, h, colour);
        }
        if (last && cursor) {
            artkit::fill_rect(c, kTextLeft + (indent + length) * kCharWidth, y - 1, 3, 3, p.green.index(5));
        }
    }
    // The power LED and its small halo.
    c.plot(kLedX, kLedY, p.green.index(5));
    for (const auto& [dx, dy] : std::array<std::pair<int, int>, 4>{{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}}) {
        c.plot(kLedX + dx, kLedY + dy, p.green.index(2));
    }
}

// ---- The keyboard -------------------------------------------------------------

constexpr Point kFarLeft{48, 84}, kFarRight{272, 84}, kNearLeft{12, 176}, kNearRight{308, 176};
constexpr int kRows = 5;
constexpr int kColumns = 14;
constexpr float kKeysTop = 0.07f, kKeysBottom = 0.95f, kKeysLeft = 0.03f, kKeysRight = 0.97f;
constexpr float kKeyGap = 0.14f;  // share of a cell between keys
constexpr int kFrontDepth = 7;    // the keyboard's near edge, in rows
constexpr int kKeyDepth = 2;      // a key's near face

Point board(float u, float v) { return lerp(lerp(kFarLeft, kNearLeft, v), lerp(kFarRight, kNearRight, v), u); }

struct Key {
    float u0, u1, v0, v1;
};

// Row r's keys: the bottom row has a space bar flanked by two wide keys.
std::vector<Key> keys() {
    std::vector<Key> out;
    const float row_h = (kKeysBottom - kKeysTop) / float(kRows);
    const float col_w = (kKeysRight - kKeysLeft) / float(kColumns);
    for (int r = 0; r < kRows; ++r) {
        const float v0 = kKeysTop + float(r) * row_h, v1 = v0 + row_h;
        // Each row is offset a little more, like a real keyboard's stagger.
        const float stagger = r == kRows - 1 ? 0.0f : float(r) * 0.35f * col_w;
        std::vector<float> widths;
        if (r == kRows - 1) {
            widths = {1.5f, 1.5f, 8.0f, 1.5f, 1.5f};
        } else {
            const float first = 1.0f + float(r) * 0.35f;
            widths.push_back(first);
            for (int c = 1; c < kColumns - 1; ++c) widths.push_back(1.0f);
            widths.push_back(float(kColumns) - first - float(kColumns - 2));
        }
        float u = kKeysLeft;
        (void)stagger;
        for (float w : widths) {
            const float u1 = u + w * col_w;
            out.push_back({u, u1, v0, v1});
            u = u1;
        }
    }
    return out;
}

// The key whose top face holds the point, if any.
int key_at(const std::vector<Key>& ks, Point p) {
    for (std::size_t i = 0; i < ks.size(); ++i) {
        const Key& k = ks[i];
        const Point a = board(k.u0, k.v0), b = board(k.u1, k.v0), c = board(k.u1, k.v1), d = board(k.u0, k.v1);
        const std::array<Point, 4> quad = {{a, b, c, d}};
        bool inside = false;
        artkit::polygon_spans(quad, kWidth, kHeight, [&](int y, int x0, int x1) {
            if (y == int(p.y) && int(p.x) >= x0 && int(p.x) < x1) inside = true;
        });
        if (inside) return int(i);
    }
    return -1;
}

void draw_keyboard(Canvas& c, const std::vector<Key>& ks, const std::vector<int>& pressed) {
    const TypingPalette& p = tp();
    // The case: its top plate and its near edge facing the viewer.
    const std::array<Point, 4> plate = {{kFarLeft, kFarRight, kNearRight, kNearLeft}};
    const std::array<Point, 4> front = {{kNearLeft, kNearRight, {kNearRight.x - 2, kNearRight.y + kFrontDepth},
                                         {kNearLeft.x + 2, kNearLeft.y + kFrontDepth}}};
    artkit::fill_polygon(c, front, p.steel.index(1));
    artkit::fill_polygon(c, plate, p.steel.index(2));
    artkit::draw_line(c, int(kFarLeft.x), int(kFarLeft.y), int(kFarRight.x) - 1, int(kFarRight.y), p.steel.index(5));
    artkit::draw_line(c, int(kNearLeft.x), int(kNearLeft.y), int(kNearRight.x) - 1, int(kNearRight.y), p.steel.index(3));
    artkit::draw_polyline(c, std::span<const Point>(front), true, p.ink.index(2));
    for (std::size_t i = 0; i < ks.size(); ++i) {
        const Key& k = ks[i];
        const bool down = std::find(pressed.begin(), pressed.end(), int(i)) != pressed.end();
        const float gu = kKeyGap * (k.v1 - k.v0) * 0.5f, gv = kKeyGap * (k.v1 - k.v0);
        const float u0 = k.u0 + gu, u1 = k.u1 - gu, v0 = k.v0 + gv, v1 = k.v1 - gv;
        const float sink = down ? 1.0f : 0.0f;
        auto at = [&](float u, float v) {
            Point q = board(u, v);
            q.y += sink;
            return q;
        };
        const Point a = at(u0, v0), b = at(u1, v0), cc = at(u1, v1), d = at(u0, v1);
        // The near face first, then the top over it.
        const std::array<Point, 4> face = {{d, cc, {cc.x, cc.y + float(kKeyDepth)}, {d.x, d.y + float(kKeyDepth)}}};
        artkit::fill_polygon(c, face, p.steel.index(down ? 1 : 2));
        const std::array<Point, 4> top = {{a, b, cc, d}};
        // Nearer the screen the keys catch more of its light.
        const int lit = (k.v0 + k.v1) * 0.5f < 0.45f ? 5 : 4;
        artkit::fill_polygon(c, top, p.steel.index(down ? lit - 2 : lit));
        if (!down) {
            artkit::draw_line(c, artkit::pixel_of(a.x), artkit::pixel_of(a.y), artkit::pixel_of(b.x) - 1,
                              artkit::pixel_of(b.y), p.cyan.index(lit));
        }
        // A faint legend on each key.
        const Point m = at((u0 + u1) * 0.5f, (v0 + v1) * 0.5f);
        c.plot(artkit::pixel_of(m.x), artkit::pixel_of(m.y), p.steel.index(down ? 1 : lit - 2));
    }
}

// ---- The hands ------------------------------------------------------------------

enum Material : std::uint8_t { kEmpty, kSkin, kSleeve };

constexpr int kFingers = 4;
// The left hand, little finger first; the right hand mirrors it.
constexpr std::array<Point, kFingers> kKnuckles = {{{87, 152}, {97, 148}, {107, 147}, {117, 149}}};
constexpr std::array<Point, kFingers> kTips = {{{82, 136}, {93, 130}, {106, 129}, {119, 133}}};
constexpr std::array<float, kFingers> kFingerRadius = {3.2f, 3.7f, 3.9f, 3.8f};
constexpr Point kPalm{102, 163};
constexpr Point kThumbBase{118, 164}, kThumbTip{133, 170};
constexpr Point kWrist{96, 186}, kElbowOff{64, 240};

// Per finger (0..3 left, 4..7 right): -1 pressing, 0 resting, 1 lifted.
using Fingers = std::array<int, 2 * kFingers>;

Point mirror(Point p) { return {float(kWidth) - p.x, p.y}; }

void hand(artkit::Relief& r, bool right, const Fingers& fingers, float lift) {
    auto place = [&](Point p) {
        const Point q = right ? mirror(p) : p;
        return Point{q.x, q.y + lift};
    };
    r.capsule(place(kElbowOff), place(kWrist), 19, 0, kSleeve);
    r.ellipsoid(place({kWrist.x + 1, kWrist.y + 3}), 16, 8, 5, 10, kSleeve);  // the cuff
    r.capsule(place(kWrist), place({kPalm.x, kPalm.y + 4}), 10, 8, kSkin);
    r.ellipsoid(place(kPalm), 18, 14, 8, 8, kSkin);
    r.capsule(place(kThumbBase), place(kThumbTip), 4, 10, kSkin);
    for (int f = 0; f < kFingers; ++f) {
        const int state = fingers[std::size_t(right ? kFingers + (kFingers - 1 - f) : f)];
        const Point k = kKnuckles[std::size_t(f)], t = kTips[std::size_t(f)];
        // A lifted finger rises toward the viewer and its tip draws back; a
        // striking one reaches a pixel further onto its key.
        const float pull = state > 0 ? 5.0f : (state < 0 ? -1.0f : 0.0f);
        const float height = state > 0 ? 6.0f : 0.0f;
        const Point mid = lerp(k, t, 0.55f);
        const Point tip{t.x, t.y + pull};
        const float radius = kFingerRadius[std::size_t(f)];
        r.capsule(place(k), place({mid.x, mid.y + pull * 0.5f}), radius, 12 + height, kSkin);
        r.capsule(place({mid.x, mid.y + pull * 0.5f}), place(tip), radius * 0.9f, 11 + height, kSkin);
    }
}

Canvas draw_hands(const Fingers& fingers, float lift) {
    const TypingPalette& p = tp();
    artkit::Relief relief(kWidth, kHeight);
    hand(relief, false, fingers, lift);
    hand(relief, true, fingers, lift);
    Canvas hands(kWidth, kHeight, kScratchKey);
    const std::array<Range, 2> ramps = {p.skin, Range{p.hoodie.first, 4}};
    relief.render(hands, ramps, artkit::normalise({0.1f, -0.75f, 0.65f}), 0.12f, artkit::Dither::None);
    // The screen's light catches the far edges of the fingers and knuckles.
    const artkit::Mask& m = relief.materials();
    const Canvas lit = hands;
    for (int y = 1; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (m.at(x, y) == kSkin && m.at(x, y - 1) == kEmpty) hands.at(x, y) = p.skin.index(p.skin.count - 1);
            if (m.at(x, y) == kSleeve && m.at(x, y - 1) == kEmpty) hands.at(x, y) = p.hoodie.index(4);
        }
    }
    const artkit::Mask creases = relief.creases(2.5f);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (creases.at(x, y)) hands.at(x, y) = m.at(x, y) == kSkin ? p.ink.index(0) : p.ink.index(1);
        }
    }
    artkit::remove_orphans(hands);
    artkit::TintTable tint(p.ink.index(2));
    tint.set(p.skin, p.ink.index(0));
    tint.set(p.hoodie, p.ink.index(1));
    artkit::outline(hands, tint, artkit::OutlineStyle{.background = kScratchKey});
    return hands;
}

// The tips' keys, per finger, for pressing.
Point tip_of(int finger, float lift) {
    const bool right = finger >= kFingers;
    const int f = right ? kFingers - 1 - (finger - kFingers) : finger;
    const Point t = kTips[std::size_t(f)];
    const Point q = right ? mirror(t) : t;
    return {q.x, q.y - 2.0f + lift};
}

}  // namespace

const gfx2d::PaletteData& typing_palette() { return tp().data; }

std::vector<Canvas> draw_typing_frames() {
    constexpr int kArriveFrames = 5;  // the hands slide in over frames 0..4
    constexpr float kArriveFrom = 80.0f;
    constexpr int kCursorOn = 5;      // the loop's cursor: on for 5 frames, off for 5
    const std::vector<Key> ks = keys();
    artkit::Rng rng(kStrokeSeed);
    std::vector<Canvas> frames;
    int typed = 0;
    int last_finger = -1;
    for (int f = 0; f < kTypingFrames; ++f) {
        const float lift = f < kArriveFrames ? kArriveFrom * (1.0f - ease(float(f) / float(kArriveFrames))) : 0.0f;
        Fingers fingers{};
        std::vector<int> pressed;
        if (f >= kArriveFrames) {
            // One finger strikes, never the same twice running; another lifts.
            int strike = rng.range(0, 2 * kFingers - 1);
            if (strike == last_finger) strike = (strike + 3) % (2 * kFingers);
            last_finger = strike;
            fingers[std::size_t(strike)] = -1;
            fingers[std::size_t((strike + 1 + rng.range(0, 5)) % (2 * kFingers))] = 1;
            const int key = key_at(ks, tip_of(strike, lift));
            if (key >= 0) pressed.push_back(key);
            if (f < kTypingIntroFrames) typed += 2;
        }
        Canvas frame(kWidth, kHeight, 0);
        draw_desk(frame);
        const bool cursor = f < kTypingIntroFrames || (f - kTypingIntroFrames) < kCursorOn;
        draw_crt(frame, typed, cursor);
        draw_keyboard(frame, ks, pressed);
        artkit::paste(frame, draw_hands(fingers, lift), 0, 0, kScratchKey);
        frames.push_back(std::move(frame));
    }
    return frames;
}

}  // namespace room
