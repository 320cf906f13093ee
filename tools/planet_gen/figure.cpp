// The second character: the operator at the globe, head and shoulders, in
// the coder's style (rounded solids lit from one side, tinted outlines, a
// rim of light). She wears a flight jacket with a high collar and a headset,
// her dark bob cut square at the jaw. The globe's cyan light comes from the
// left, where she looks; frame 1 is the same figure with her head turned to
// the viewer. Everything lies in the left kFigureSeen columns, the part on
// the screen when she stands at rest.
#include <algorithm>
#include <array>
#include <cmath>

#include "planet_art.h"

namespace planet_gen {

namespace {

using artkit::Point;
using artkit::Range;

enum Material : std::uint8_t { kNone, kSkin, kHair, kJacket, kCollar, kHeadset, kMaterialCount };

constexpr float kCreaseStep = 3.0f;
// Toward the globe: from the left, a little above and in front.
constexpr artkit::Vec3 kLight{-0.78f, -0.3f, 0.55f};
constexpr float kAmbient = 0.16f;
constexpr float kCupX = 70;  // the headset's ear cup

// The head's pose: where the face points and what that shows.
struct Head {
    float face_x;   // the face's centre line
    float turn;     // 1: three-quarter to the left; 0: to the viewer
};

// Rows of the figure: her shoulders' line, the centre of her head.
constexpr float kShoulderY = 154;
constexpr float kHeadY = 109;

void body(artkit::Relief& r) {
    r.ellipsoid({48, 208}, 46, 52, 26, 0, kJacket);                      // chest, cut by the picture's bottom
    r.capsule({22, kShoulderY + 7}, {70, kShoulderY}, 17, 2, kJacket);  // shoulders, the far one lower
    r.ellipsoid({76, kShoulderY + 7}, 15, 16, 14, 6, kJacket);           // the near shoulder, toward us
    r.capsule({50, 122}, {51, 148}, 11, 4, kSkin);                       // neck
    r.ellipsoid({51, kShoulderY - 7}, 19, 8, 11, 10, kCollar);           // the high collar's lining
}

void head(artkit::Relief& r, const Head& h) {
    const float t = h.turn;
    r.ellipsoid({52, kHeadY}, 20, 24, 18, 4, kSkin);                            // skull and cheeks
    r.ellipsoid({h.face_x + 6 * t, kHeadY + 13}, 12, 10, 10, 9, kSkin);          // jaw and chin
    // Face-on, the nose is a small form; in three-quarter view its ridge is
    // drawn with the face's marks, since a form there would break the cheek's
    // outline.
    if (t < 0.5f) r.ellipsoid({h.face_x, kHeadY + 5}, 2.5f, 4, 3, 20, kSkin);
    // The bob: a cap over the crown, square sides down to the jaw, a fringe.
    r.ellipsoid({56 + 2 * t, kHeadY - 10}, 24, 19, 16, 6, kHair);
    r.ellipsoid({69, kHeadY + 5}, 10, 19, 11, 6, kHair);                         // the side away from the light
    if (t < 0.5f) r.ellipsoid({35, kHeadY + 5}, 9, 19, 10, 6, kHair);           // the other side, seen face-on
    r.ellipsoid({h.face_x + 8 * t + 2, kHeadY - 19}, 17, 8, 8, 16, kHair);       // fringe
    // The headset: a band over the hair, a cup over the far ear, a boom mic.
    const float cup_x = kCupX + 2 * t;
    r.capsule({cup_x - 3, kHeadY - 29}, {cup_x, kHeadY - 6}, 2, 22, kHeadset);
    r.ellipsoid({cup_x, kHeadY + 2}, 6, 7, 5, 22, kHeadset);
    r.capsule({cup_x - 2, kHeadY + 8}, {h.face_x - 2 * t + 3, kHeadY + 18}, 1.2f, 24, kHeadset);
}

// The jacket's zip, a seam down from the collar with a glint beside it.
void zip(artkit::Canvas& c, const FigureRamps& f) {
    for (int y = int(kShoulderY) + 1; y < kFigureHeight; ++y) {
        const int x = 43 + (y - int(kShoulderY)) / 16;
        c.at(x, y) = f.jacket.index(0);
        if (c.at(x + 1, y) != f.jacket.index(0)) c.at(x + 1, y) = f.jacket.index(4);
    }
}

// Hair: a sheen where the cap's curve meets the globe's light, and a few
// strands sweeping from the crown down into the fringe.
void hair_detail(artkit::Canvas& c, const artkit::Relief& relief, const FigureRamps& f, const Head& h) {
    const artkit::Mask& m = relief.materials();
    const auto is_hair = [&](int x, int y) { return m.get(x, y, kNone) == kHair; };
    const float cx = 56 + 2 * h.turn, cy = kHeadY - 10;
    for (int y = 0; y < kFigureHeight; ++y) {
        for (int x = 0; x < kFigureWidth; ++x) {
            if (!is_hair(x, y)) continue;
            const float dx = (float(x) - cx) / 24.0f, dy = (float(y) - cy) / 19.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            // A band two thirds of the way out, on the upper left.
            if (r > 0.62f && r < 0.74f && dx < 0.1f && dy < -0.2f) c.at(x, y) = f.hair.index(4);
        }
    }
    for (const float start : {-14.0f, -6.0f, 4.0f}) {
        for (int k = 0; k < 14; ++k) {
            const int x = int(std::lround(cx + start - float(k) * 0.45f));
            const int y = int(std::lround(cy - 14 + float(k) * 0.9f));
            if (is_hair(x, y) && c.at(x, y) != f.hair.index(4)) c.at(x, y) = f.hair.index(0);
        }
    }
}

// A badge on her chest, its lamp lit like the headset's.
void badge(artkit::Canvas& c, const FigureRamps& f) {
    constexpr int kX = 60, kY = 176, kW = 10, kH = 6;
    for (int y = kY; y < kY + kH; ++y)
        for (int x = kX; x < kX + kW; ++x) c.at(x, y) = f.collar.index(y == kY ? 3 : 1);
    c.at(kX + 2, kY + 3) = f.rim.index(3);
    c.at(kX + 5, kY + 3) = c.at(kX + 6, kY + 3) = c.at(kX + 7, kY + 3) = f.collar.index(3);
}

// Edges open toward the globe catch its cyan; the top edges a softer step.
void rim_light(artkit::Canvas& canvas, const artkit::Relief& relief, const FigureRamps& f) {
    const artkit::Mask& m = relief.materials();
    const artkit::Canvas source = canvas;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            if (m.at(x, y) == kNone) continue;
            const bool left_open = !m.get(x - 1, y, kNone) || !m.get(x - 2, y, kNone);
            const bool top_open = !m.get(x, y - 1, kNone);
            if (left_open) canvas.at(x, y) = f.rim.index(!m.get(x - 1, y, kNone) ? 2 : 0);
            else if (top_open && x < 56) canvas.at(x, y) = std::max(source.at(x, y), f.rim.index(0));
        }
    }
}

// The face's small marks, drawn on the rendered skin: brow, eye, mouth.
constexpr int kBrowRow = int(kHeadY) - 5;
constexpr int kEyeRow = int(kHeadY) - 1;
constexpr int kMouthRow = int(kHeadY) + 17;

void face(artkit::Canvas& c, const FigureRamps& f, const Head& h) {
    const auto put = [&](int x, int y, std::uint8_t colour) { c.at(x, y) = colour; };
    const std::uint8_t brow = f.hair.index(1), white = f.eye.index(1), dark = f.eye.index(0);
    const std::uint8_t lip = f.skin.index(1);
    const int fx = int(std::lround(h.face_x));
    if (h.turn > 0.5f) {
        // Three-quarter: one eye on the near side of the nose, a short mouth.
        for (int x = fx - 3; x <= fx + 2; ++x) put(x, kBrowRow, brow);
        put(fx - 2, kEyeRow, white);
        put(fx - 1, kEyeRow, dark);
        put(fx, kEyeRow, dark);
        put(fx + 1, kEyeRow, white);
        for (int x = fx - 4; x <= fx; ++x) put(x, kMouthRow, lip);
        // The nose's ridge in shadow, its tip catching the light.
        for (int y = kEyeRow + 2; y <= kEyeRow + 7; ++y) put(fx - 1 - (y - kEyeRow - 2) / 3, y, f.skin.index(2));
        put(fx - 3, kEyeRow + 8, f.skin.index(4));
        put(fx - 2, kEyeRow + 9, f.skin.index(1));
    } else {
        // Face-on: two eyes either side of the nose.
        for (const int side : {-1, 1}) {
            const int ex = fx + side * 8;
            for (int x = ex - 3; x <= ex + 3; ++x) put(x, kBrowRow, brow);
            put(ex - 2, kEyeRow, white);
            put(ex - 1, kEyeRow, dark);
            put(ex, kEyeRow, dark);
            put(ex + 1, kEyeRow, white);
        }
        for (int x = fx - 3; x <= fx + 3; ++x) put(x, kMouthRow, lip);
    }
}

}  // namespace

artkit::Canvas draw_figure(bool facing_viewer) {
    const Palette& p = palette();
    const FigureRamps& f = p.figure;
    const Head h = facing_viewer ? Head{52, 0} : Head{38, 1};

    artkit::Relief relief(kFigureWidth, kFigureHeight);
    body(relief);
    head(relief, h);

    artkit::Canvas canvas(kFigureWidth, kFigureHeight, kFigureKey);
    const Range headset{f.jacket.first, 3};
    const std::array<Range, kMaterialCount - 1> ramps = {f.skin, f.hair, f.jacket, f.collar, headset};
    relief.render(canvas, ramps, artkit::normalise(kLight), kAmbient, artkit::Dither::None);
    rim_light(canvas, relief, f);
    face(canvas, f, h);
    // The headset's lamp, lit while she listens.
    canvas.at(int(kCupX + 2 * h.turn), int(kHeadY) + 2) = f.rim.index(3);
    zip(canvas, f);
    hair_detail(canvas, relief, f, h);
    badge(canvas, f);

    const std::array<std::uint8_t, kMaterialCount> ink = {kFigureKey,       f.ink.index(1), f.ink.index(0),
                                                          f.ink.index(2),   f.ink.index(3), f.ink.index(2)};
    const artkit::Mask creases = relief.creases(kCreaseStep);
    for (int y = 0; y < kFigureHeight; ++y) {
        for (int x = 0; x < kFigureWidth; ++x) {
            if (creases.at(x, y)) canvas.at(x, y) = ink[relief.materials().at(x, y)];
        }
    }
    artkit::remove_orphans(canvas);

    artkit::TintTable tint(f.ink.index(0));
    tint.set(f.skin, ink[kSkin]);
    tint.set(f.hair, ink[kHair]);
    tint.set(f.jacket, ink[kJacket]);
    tint.set(f.collar, ink[kCollar]);
    tint.set(f.rim, f.rim.index(0));
    // Sides facing the globe take its light instead of ink.
    artkit::outline(canvas, tint,
                    artkit::OutlineStyle{.background = kFigureKey, .light = std::array<float, 2>{-1.0f, -0.25f},
                                         .lit = f.rim.index(1)});
    for (int y = 0; y < kFigureHeight; ++y) {
        for (int x = kFigureSeen; x < kFigureWidth; ++x) {
            if (canvas.at(x, y) != kFigureKey) artkit::fail("planet: the figure reaches past the seen columns");
        }
    }
    return canvas;
}

}  // namespace planet_gen
