// The coder from rounded solids: chair, back, hood, head and arms, lit onto
// the palette's character ramps, outlined in ink and cleaned.
#include "tools/room/coder.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/artkit/relief.h"
#include "tools/room/palette.h"

namespace room {

namespace {

using artkit::Point;
using artkit::Range;

enum Material : std::uint8_t { kNone, kHair, kSkin, kHoodie, kChairFrame, kChairCushion, kMaterialCount };

constexpr float kCentreX = 38;  // his spine; the left of the image stays clear for the monitor beside him
constexpr float kCreaseStep = 2.5f;
constexpr int kChairSteps = 5;    // the chair's frame uses the dark end of steel
constexpr int kCushionSteps = 4;  // and its cushion the dark middle of the wall ramp
constexpr int kRimStep = 5;       // the step of the amber ramp that rims him

// The model's forms in image pixels at scale 1; a close-up (the Computer
// scene's head and shoulders) renders the same forms scaled.
class Shapes {
public:
    Shapes(artkit::Relief& relief, float scale) : m_relief(relief), m_scale(scale) {}
    void ellipsoid(Point c, float rx, float ry, float depth, float base, std::uint8_t material) {
        m_relief.ellipsoid(at(c), rx * m_scale, ry * m_scale, depth * m_scale, base * m_scale, material);
    }
    void capsule(Point a, Point b, float radius, float base, std::uint8_t material) {
        m_relief.capsule(at(a), at(b), radius * m_scale, base * m_scale, material);
    }

private:
    Point at(Point p) const { return {p.x * m_scale, p.y * m_scale}; }
    artkit::Relief& m_relief;
    float m_scale;
};

void chair(Shapes& r) {
    r.ellipsoid({kCentreX, 74}, 14, 9, 5, 10, kChairCushion);           // back rest, in front of his back
    r.capsule({kCentreX, 82}, {kCentreX, 88}, 2.5f, 8, kChairFrame);    // its spine down to the seat
    r.ellipsoid({kCentreX, 88}, 15, 4, 3, 4, kChairCushion);            // seat
    r.capsule({kCentreX, 91}, {kCentreX, 99}, 2, 3, kChairFrame);       // gas lift
    const std::array<Point, 4> feet = {{{21, 103}, {55, 103}, {30, 106}, {46, 106}}};
    for (const Point foot : feet) {
        r.capsule({kCentreX, 100}, foot, 1.8f, 3, kChairFrame);
        r.ellipsoid({foot.x, foot.y + 1.5f}, 2, 2, 2, 3, kChairFrame);  // castor
    }
}

void arm(Shapes& r, Point shoulder, const Arm& a, Point offset) {
    const Point elbow{a.elbow.x + offset.x, a.elbow.y + offset.y};
    const Point hand{a.hand.x + offset.x, a.hand.y + offset.y};
    r.capsule(shoulder, elbow, 4.2f, a.depth, kHoodie);
    r.capsule(elbow, hand, 3.6f, a.depth - 0.5f, kHoodie);
    r.ellipsoid(hand, 2.8f, 2.8f, 2.8f, a.depth - 0.5f, kSkin);
}

void body(Shapes& r, const Pose& pose) {
    const Point o{pose.sway, -pose.rise};
    const float x = kCentreX + o.x;
    r.ellipsoid({x, 52 + o.y}, 15, 22, 9, 0, kHoodie);                  // back
    r.capsule({x - 11, 35 + o.y}, {x + 11, 35 + o.y}, 7, 0, kHoodie);  // shoulders
    r.ellipsoid({x, 29 + o.y}, 9, 5, 6, 3, kHoodie);                   // the hood, bunched at his neck
    r.capsule({x, 23 + o.y}, {x, 29 + o.y}, 3.5f, 0, kSkin);           // neck

    // Head: the back of it is hair; turning shows a cheek and jaw.
    const float turn = pose.head_turn;
    const Point head{x + turn, 16 + o.y + pose.head_drop};
    r.ellipsoid(head, 8.5f, 10, 8, 0, kHair);
    r.ellipsoid({head.x - 2 - turn, head.y - 6}, 6, 4, 7, 1.5f, kHair);  // the untidy crown
    const float side = turn >= 0 ? 1.0f : -1.0f;
    const float show = turn >= 0 ? turn : -turn;
    r.ellipsoid({head.x + side * (3 + 4 * show), head.y + 2}, 4 + show, 7, 6.5f, 0.5f, kSkin);
    r.ellipsoid({head.x + side * (6 + 2 * show), head.y + 1}, 1.8f, 3, 2, 5 + show, kSkin);  // ear

    arm(r, {x - 11, 36 + o.y}, pose.left, o);
    arm(r, {x + 11, 36 + o.y}, pose.right, o);
}

// Cells of a form with open space above or beside them catch the light
// from behind; the bottom edges stay dark.
template <std::size_t N>
void rim_light(artkit::Canvas& canvas, const artkit::Relief& relief, const std::array<Range, N>& ramps) {
    const artkit::Mask& m = relief.materials();
    const artkit::Canvas source = canvas;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const std::uint8_t material = m.at(x, y);
            if (material == kNone || material > kHoodie) continue;  // the chair stays in his shadow
            const bool open = !m.get(x, y - 1, kNone) || !m.get(x - 1, y, kNone) || !m.get(x + 1, y, kNone);
            if (!open) continue;
            const Range ramp = ramps[material - 1];
            // The glow is the blast's: warm amber on cloth and hair, the
            // lightest skin on skin.
            canvas.at(x, y) = material == kSkin ? ramp.index(ramp.count - 1) : palette().lamp.index(kRimStep);
            // A second, softer step inside the top edge.
            if (!m.get(x, y - 1, kNone) && m.get(x, y + 1, kNone) == material && ramp.count > 1) {
                canvas.at(x, y + 1) = std::max(source.at(x, y + 1), ramp.index(ramp.count - 2));
            }
        }
    }
}

}  // namespace

Pose idle_pose() { return Pose{.head_turn = -0.6f, .head_drop = 1}; }

artkit::Canvas draw_coder(const Pose& pose, float scale) {
    const Palette& p = palette();
    const int width = int(std::lround(float(kCoderWidth) * scale));
    const int height = int(std::lround(float(kCoderHeight) * scale));
    artkit::Relief relief(width, height);
    Shapes shapes(relief, scale);
    chair(shapes);
    body(shapes, pose);

    artkit::Canvas canvas(width, height, kKey);
    const std::array<Range, kMaterialCount - 1> ramps = {
        p.hair, p.skin, p.hoodie, Range{p.steel.first, kChairSteps}, Range{p.wall.first + 1, kCushionSteps}};
    relief.render(canvas, ramps, artkit::normalise(pose.light), pose.ambient, artkit::Dither::None);

    if (pose.rim) rim_light(canvas, relief, ramps);

    // Inner contours where a nearer form crosses one behind (an arm across
    // the back, the chair over the hoodie), tinted like the outline.
    const std::array<std::uint8_t, kMaterialCount> ink = {
        kKey, p.ink.index(kInkHair), p.ink.index(kInkSkin), p.ink.index(kInkHoodie), p.ink.index(kInkSteel),
        p.ink.index(kInkSteel)};
    const artkit::Mask creases = relief.creases(kCreaseStep * scale);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (creases.at(x, y)) canvas.at(x, y) = ink[relief.materials().at(x, y)];
        }
    }
    artkit::remove_orphans(canvas);

    artkit::TintTable tint(p.ink.index(kInkHair));
    tint.set(p.hair, ink[kHair]);
    tint.set(p.skin, ink[kSkin]);
    tint.set(p.hoodie, ink[kHoodie]);
    tint.set(p.steel, ink[kChairFrame]);
    tint.set(p.wall, ink[kChairCushion]);
    artkit::outline(canvas, tint, artkit::OutlineStyle{.background = kKey});
    // The top-left pixel is the scenes' key colour: keep it clear.
    canvas.at(0, 0) = kKey;
    return canvas;
}

}  // namespace room
