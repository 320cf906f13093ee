// Sirel's face: a head outline, lens eyes, an oscilloscope mouth and circuit
// traces, drawn as distance-field neon strokes in face space and banded onto
// the cyan and magenta ramps. The scene shows it minified about four times
// and rotating, so every stroke is several texels wide and nothing is
// dithered: fine detail would only shimmer.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "sirel_art.h"

namespace sirel_gen {

namespace {

using artkit::Point;

constexpr float kCentreU = 128.0f, kCentreV = 128.0f;  // the face in the tile
constexpr float kDesignU = 128.0f, kDesignV = 122.0f;  // the face as designed
constexpr float kGrowth = 1.38f;
constexpr float kHeadRadiusU = 68.0f, kHeadRadiusV = 88.0f;
constexpr float kEyeU = 28.0f, kEyeV = 112.0f;  // eyes at centre +- kEyeU
constexpr float kTile = float(kTextureSize);
constexpr int kTopStep = 7, kCoreStep = 6, kHaloSteps = 5;
constexpr float kDotSpacing = 32.0f, kDotRadius = 2.5f;

enum class Hue { Cyan, Magenta };

struct Stroke {
    enum class Kind { Segment, Ellipse, Disc } kind;
    Hue hue;
    Point a, b;             // segment ends; ellipse or disc centre in a, radii in b
    float half_width = 0;   // the bright tube
    float glow = 0;         // the halo's reach beyond it
};

float length(float x, float y) { return std::sqrt(x * x + y * y); }

float segment_distance(Point p, Point a, Point b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    const float t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0f, 1.0f) : 0.0f;
    return length(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Distance to an ellipse's outline, close enough for strokes a few texels
// wide: the radial miss scaled by the local radius.
float ellipse_distance(Point p, Point centre, Point radii) {
    const float dx = p.x - centre.x, dy = p.y - centre.y;
    const float q = length(dx / radii.x, dy / radii.y);
    if (q <= 0) return std::min(radii.x, radii.y);
    return std::abs(q - 1.0f) * length(dx, dy) / q;
}

float distance(const Stroke& s, Point p) {
    switch (s.kind) {
        case Stroke::Kind::Segment: return segment_distance(p, s.a, s.b);
        case Stroke::Kind::Ellipse: return ellipse_distance(p, s.a, s.b);
        case Stroke::Kind::Disc: return std::max(0.0f, length(p.x - s.a.x, p.y - s.a.y) - s.b.x);
    }
    return 1e9f;
}

// The ramp step a stroke lights at distance d, or -1 beyond its halo:
// a white-hot centre, the tube, then halo bands fading to the dark.
int step_at(float d, float half_width, float glow) {
    if (d <= half_width * 0.5f) return kTopStep;
    if (d <= half_width) return kCoreStep;
    const float t = 1.0f - (d - half_width) / glow;
    if (t <= 0) return -1;
    return 1 + std::min(kHaloSteps - 1, int(t * float(kHaloSteps)));
}

// The face is designed at a comfortable size around kDesignCentre and then
// grown to fill most of the tile: the scene shows a tile about 60 pixels
// wide, and a big face with fat strokes still reads there.
Stroke grown(Stroke s) {
    const auto grow = [](Point p) {
        return Point{kCentreU + (p.x - kDesignU) * kGrowth, kCentreV + (p.y - kDesignV) * kGrowth};
    };
    s.a = grow(s.a);
    if (s.kind == Stroke::Kind::Segment) s.b = grow(s.b);
    else s.b = {s.b.x * kGrowth, s.b.y * kGrowth};
    s.half_width *= kGrowth;
    s.glow *= kGrowth;
    return s;
}

std::vector<Stroke> build_strokes() {
    using K = Stroke::Kind;
    std::vector<Stroke> s;
    const Point centre{kDesignU, kDesignV};
    // Cyan: the head.
    s.push_back({K::Ellipse, Hue::Cyan, centre, {kHeadRadiusU, kHeadRadiusV}, 3.0f, 8.0f});
    for (float side : {-1.0f, 1.0f}) {
        const float eye = kDesignU + side * kEyeU;
        s.push_back({K::Disc, Hue::Cyan, {eye, kEyeV}, {5.0f, 0}, 0.0f, 4.0f});
        // Brows raised toward the nose: attentive, curious, not angry.
        s.push_back({K::Segment, Hue::Cyan, {eye + side * 18.0f, 90.0f}, {eye - side * 12.0f, 84.0f}, 2.0f, 4.0f});
        // Cheek traces, like circuitry under the skin.
        s.push_back({K::Segment, Hue::Cyan, {kDesignU + side * 58.0f, 140.0f}, {kDesignU + side * 42.0f, 140.0f}, 1.5f, 3.0f});
        s.push_back({K::Segment, Hue::Cyan, {kDesignU + side * 42.0f, 140.0f}, {kDesignU + side * 34.0f, 150.0f}, 1.5f, 3.0f});
        // Magenta: the lens rings.
        s.push_back({K::Ellipse, Hue::Magenta, {eye, kEyeV}, {15.0f, 15.0f}, 3.0f, 6.0f});
    }
    s.push_back({K::Segment, Hue::Cyan, {kDesignU, 124.0f}, {kDesignU, 142.0f}, 1.5f, 3.0f});
    // The mouth: two cycles of a trace, loudest in the middle.
    constexpr int kMouthPoints = 24;
    constexpr float kMouthLeft = 94.0f, kMouthRight = 162.0f, kMouthY = 168.0f, kMouthSwing = 7.0f;
    Point previous{kMouthLeft, kMouthY};
    for (int i = 1; i <= kMouthPoints; ++i) {
        const float t = float(i) / kMouthPoints;
        const float envelope = std::sin(std::numbers::pi_v<float> * t);
        const Point p{kMouthLeft + t * (kMouthRight - kMouthLeft),
                      kMouthY - kMouthSwing * envelope * std::sin(4.0f * std::numbers::pi_v<float> * t)};
        s.push_back({K::Segment, Hue::Magenta, previous, p, 2.5f, 5.0f});
        previous = p;
    }
    // The third eye: a diamond on the brow.
    const std::array<Point, 4> diamond{{{kDesignU, 54}, {kDesignU + 10, 64}, {kDesignU, 74}, {kDesignU - 10, 64}}};
    for (std::size_t i = 0; i < diamond.size(); ++i) {
        s.push_back({K::Segment, Hue::Magenta, diamond[i], diamond[(i + 1) % diamond.size()], 2.0f, 5.0f});
    }
    for (Stroke& stroke : s) stroke = grown(stroke);
    // The traces that tie each face to its neighbours, in tile space: up
    // from the crown, out from the temples, with a node where they leave.
    const float top = kCentreV - kHeadRadiusV * kGrowth, chin = kCentreV + kHeadRadiusV * kGrowth;
    const float left = kCentreU - kHeadRadiusU * kGrowth, right = kCentreU + kHeadRadiusU * kGrowth;
    s.push_back({K::Segment, Hue::Cyan, {kCentreU, chin}, {kCentreU, top + kTile}, 3.0f, 5.0f});
    s.push_back({K::Segment, Hue::Cyan, {right, kCentreV}, {left + kTile, kCentreV}, 3.0f, 5.0f});
    for (Point node : {Point{left, kCentreV}, Point{right, kCentreV}}) {
        s.push_back({K::Disc, Hue::Cyan, node, {6.0f, 0}, 0.0f, 5.0f});
    }
    return s;
}

const std::vector<Stroke>& strokes() {
    static const std::vector<Stroke> instance = build_strokes();
    return instance;
}

bool inside_head(float u, float v) {
    return length((u - kCentreU) / (kHeadRadiusU * kGrowth), (v - kCentreV) / (kHeadRadiusV * kGrowth)) < 1.0f;
}

}  // namespace

std::uint8_t face_colour(float u, float v) {
    const Palette& pal = palette();
    u = std::fmod(std::fmod(u, kTile) + kTile, kTile);
    v = std::fmod(std::fmod(v, kTile) + kTile, kTile);
    int cyan = -1, magenta = -1;
    for (float du : {-kTile, 0.0f, kTile}) {
        for (float dv : {-kTile, 0.0f, kTile}) {
            const Point p{u + du, v + dv};
            for (const Stroke& s : strokes()) {
                const int step = step_at(distance(s, p), s.half_width, s.glow);
                int& best = s.hue == Hue::Cyan ? cyan : magenta;
                best = std::max(best, step);
            }
        }
    }
    if (magenta >= 0 && magenta >= cyan) return pal.magenta.index(magenta);
    if (cyan >= 0) return pal.cyan.index(cyan);
    if (inside_head(u, v)) return pal.violet.index(1);
    // A lattice of faint dots around the head: the dark the mind lives in.
    const float du = std::fmod(u, kDotSpacing) - kDotSpacing * 0.5f;
    const float dv = std::fmod(v, kDotSpacing) - kDotSpacing * 0.5f;
    return length(du, dv) < kDotRadius ? pal.night.index(3) : pal.night.index(1);
}

artkit::Canvas draw_texture() {
    artkit::Canvas texture(kTextureSize, kTextureSize);
    for (int y = 0; y < kTextureSize; ++y) {
        for (int x = 0; x < kTextureSize; ++x) texture.at(x, y) = face_colour(float(x) + 0.5f, float(y) + 0.5f);
    }
    return texture;
}

}  // namespace sirel_gen
