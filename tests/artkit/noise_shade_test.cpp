// Noise and random numbers must give the same art on every build and run;
// outlines and lighting must land on the right side of a form.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/artkit/noise.h"
#include "tools/artkit/random.h"
#include "tools/artkit/shade.h"

namespace {

using namespace artkit;

// Three exact outputs in a row check both the state step and the output mixing bit for bit; one
// call too many or too few to next shifts every later value.
TEST(Rng, IsSplitMix64) {
    // The published first outputs of splitmix64 seeded with 0.
    Rng rng(0);
    EXPECT_EQ(rng.next(), 0xE220A8397B1DCDAFull);
    EXPECT_EQ(rng.next(), 0x6E789E6AA1B965F4ull);
    EXPECT_EQ(rng.next(), 0x06C45D188009454Full);
}

// range is expected to include both of its ends and unit to include 0 but never reach 1; 1000
// draws from seed 7 give both many chances to cross an edge.
TEST(Rng, RangesStayInsideTheirBounds) {
    Rng rng(7);
    for (int i = 0; i < 1000; ++i) {
        const int v = rng.range(-3, 4);
        EXPECT_GE(v, -3);
        EXPECT_LE(v, 4);
        const float u = rng.unit();
        EXPECT_GE(u, 0.0f);
        EXPECT_LT(u, 1.0f);
    }
    // An empty span and a reversed one must both come back as the low argument: range(5, 2) gives
    // 5, not a value between 2 and 5.
    EXPECT_EQ(rng.range(5, 5), 5);
    EXPECT_EQ(rng.range(5, 2), 5);
}

// A seed that is ignored or barely mixed in fails here, because seeds 42 and 43 must differ at
// more than 150 of the 200 points.
TEST(Noise, SameSeedSameValuesOtherSeedOtherValues) {
    const SimplexNoise a(42), b(42), c(43);
    const ValueNoise va(42), vb(42), vc(43);
    int simplex_differs = 0, value_differs = 0;
    for (int i = 0; i < 200; ++i) {
        // x runs from -20 to about 53.6 in steps of 0.37, and y and z cycle through 17 and 5
        // values, so the samples cross many cells, including negative ones.
        const float x = float(i) * 0.37f - 20, y = float(i % 17) * 0.71f, z = float(i % 5) * 1.3f;
        EXPECT_EQ(a.at(x, y), b.at(x, y));
        EXPECT_EQ(a.at(x, y, z), b.at(x, y, z));
        EXPECT_EQ(va.at(x, y, z), vb.at(x, y, z));
        // The bool adds as 0 or 1, so this counts the points where the two seeds disagree.
        simplex_differs += a.at(x, y) != c.at(x, y);
        value_differs += va.at(x, y) != vc.at(x, y);
    }
    EXPECT_GT(simplex_differs, 150);
    EXPECT_GT(value_differs, 150);
}

TEST(Noise, PinnedValuesKeepTheArtStable) {
    // A change here changes every generated picture that uses noise.
    const SimplexNoise simplex(1);
    const ValueNoise value(1);
    // A new generator with the same seed must match one that has already been used, so at keeps no
    // state that changes its output.
    EXPECT_FLOAT_EQ(simplex.at(0.3f, 0.7f), SimplexNoise(1).at(0.3f, 0.7f));
    // Simplex noise is 0 at the corners of its simplices: the origin, and
    // lattice point (1, 1) unskewed to (1 - 2g, 1 - 2g), g = (3 - sqrt 3) / 6.
    EXPECT_EQ(simplex.at(0.0f, 0.0f), 0.0f);
    EXPECT_EQ(simplex.at(0.0f, 0.0f, 0.0f), 0.0f);
    // g is about (3 - 1.732) / 6 = 0.2113, so corner is about 1 - 0.4226 = 0.5774.
    const float corner = 1.0f - 2.0f * (3.0f - std::sqrt(3.0f)) / 6.0f;
    EXPECT_NEAR(simplex.at(corner, corner), 0.0f, 1e-5f);
    // In 3D the unskew factor is 1/6, so (1, 1, 1) moves to 1 - 3 × 1/6 = 0.5 on each axis.
    EXPECT_NEAR(simplex.at(0.5f, 0.5f, 0.5f), 0.0f, 1e-5f);  // (1, 1, 1) unskewed
    // At an integer lattice point, value noise must return the hashed cell divided by 2^32 - 1.
    // Hash outputs from 0 up to the largest 32-bit value then span exactly 0 to 1.
    EXPECT_FLOAT_EQ(value.at(2.0f, 3.0f), float(hash_cell(2, 3, 0, 1)) / 4294967295.0f);  // lattice value
}

TEST(Noise, RangesAndContinuity) {
    const SimplexNoise simplex(9);
    const ValueNoise value(9);
    // lo starts at the top of the range and hi at the bottom, so the first sample moves both.
    float lo = 1, hi = -1;
    for (int i = 0; i < 4000; ++i) {
        // i % 71 and i / 71 lay the 4000 samples on a grid of about 12.1 by 12.3 units, which
        // covers many cells.
        const float x = float(i % 71) * 0.173f, y = float(i / 71) * 0.219f;
        // The 3D sample uses z = x - y, so it does not lie on a flat plane of constant z.
        const float s2 = simplex.at(x, y), s3 = simplex.at(x, y, x - y);
        lo = std::min({lo, s2, s3});
        hi = std::max({hi, s2, s3});
        EXPECT_LE(std::abs(s2), 1.0f);
        EXPECT_LE(std::abs(s3), 1.0f);
        const float v = value.at(x, y);
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
        // Nearby points give nearby values: no seams between cells.
        EXPECT_NEAR(simplex.at(x + 1e-3f, y), s2, 0.05f);
        EXPECT_NEAR(value.at(x + 1e-3f, y), v, 0.05f);
    }
    EXPECT_LT(lo, -0.5f);  // the range is used, not squashed
    EXPECT_GT(hi, 0.5f);
    // Summing octaves with the default Octaves must still keep the result within magnitude 1.
    const float f = fractal(simplex, Octaves{}, 1.5f, 2.5f);
    EXPECT_LE(std::abs(f), 1.0f);
    // This Octaves value must make fractal return exactly the single sample at the same point,
    // with no scaling or offset.
    EXPECT_EQ(fractal(simplex, Octaves{1, 2, 0.5f}, 1.5f, 2.5f), simplex.at(1.5f, 2.5f));
}

// ---------------------------------------------------------------------------

std::vector<std::string> rows(const Canvas& canvas) {
    // Each row becomes one string. Forms 5 and 6 show as F and G, outlines 1 and 2 as o and p, the
    // lit colour 9 as L, and 0 as '.'. Any other index shows as '?', so a stray value stands out
    // when a comparison fails.
    std::vector<std::string> out;
    for (int y = 0; y < canvas.height(); ++y) {
        std::string row;
        for (int x = 0; x < canvas.width(); ++x) {
            const std::uint8_t v = canvas.at(x, y);
            row += v == 0 ? '.' : v == 5 ? 'F' : v == 6 ? 'G' : v == 1 ? 'o' : v == 2 ? 'p' : v == 9 ? 'L' : '?';
        }
        out.push_back(row);
    }
    return out;
}

TEST(Outline, TintedByTheFormItWrapsAndSelectiveTowardTheLight) {
    // Two forms: index 5 (outlined with 1) and 6 (outlined with 2).
    auto scene = [] {
        Canvas c(7, 3);
        c.at(1, 1) = 5;
        c.at(5, 1) = 6;
        return c;
    };
    // Index 5 gets its tint from a single entry and index 6 from a Range of count 1, so both ways
    // of setting a tint are used.
    TintTable tint(0);
    tint.set(5, 1);
    tint.set(Range{6, 1}, 2);
    struct Case {
        const char* what;
        OutlineStyle style;
        std::vector<std::string> expected;
    };
    // With corners, the diagonal neighbours are also filled, giving 3 × 3 boxes. In the
    // light-from-above case both top pixels become 9, so the lit colour replaces each form's own
    // tint.
    const Case cases[] = {
        {"orthogonal", {.background = 0}, {".o...p.", "oFo.pGp", ".o...p."}},
        {"with corners", {.background = 0, .corners = true}, {"ooo.ppp", "oFo.pGp", "ooo.ppp"}},
        {"light from the left drops the left side", {.light = std::array<float, 2>{-1, 0}},
         {".o...p.", ".Fo..Gp", ".o...p."}},
        {"light from above gets a lit colour", {.light = std::array<float, 2>{0, -1}, .lit = std::uint8_t{9}},
         {".L...L.", "oFo.pGp", ".o...p."}},
    };
    // Each case starts from a fresh scene, because outline writes into the canvas it is given.
    for (const Case& c : cases) {
        Canvas canvas = scene();
        outline(canvas, tint, c.style);
        EXPECT_EQ(rows(canvas), c.expected) << c.what;
    }
}

TEST(Shade, FlatFieldFacesTheViewerAndSlopesFacingTheLightAreBrighter) {
    // A flat field at any height faces straight up. Light along +z then gives exactly 1 in every
    // cell, and the 0.2 ambient must not push it past 1.
    Field flat(4, 4, 3.0f);
    const auto flat_normals = normals_from_heights(flat, 1.0f);
    const Field lit = lambert(flat_normals, {0, 0, 1}, 0.2f);
    for (float v : lit.cells()) EXPECT_FLOAT_EQ(v, 1.0f);

    // A ramp rising to the right: its surface faces left.
    Field slope(5, 1);
    // Heights rise by 1 per pixel in x, so the normal must lean toward -x.
    for (int x = 0; x < 5; ++x) slope.at(x, 0) = float(x);
    const auto n = normals_from_heights(slope, 1.0f);
    EXPECT_LT(n.at(2, 0).x, 0.0f);
    const float from_left = lambert(n, {-1, 0, 1}, 0.1f).at(2, 0);
    const float from_right = lambert(n, {1, 0, 1}, 0.1f).at(2, 0);
    EXPECT_GT(from_left, from_right);
    // The light {1, 0, 0} lies flat and comes from the side the surface faces away from, so the
    // diffuse term adds nothing.
    EXPECT_FLOAT_EQ(lambert(n, {1, 0, 0}, 0.25f).at(2, 0), 0.25f);  // turned away: ambient only

    // After masking, the cell inside the mask keeps its height of 1, and cell 0, which was 0,
    // becomes -1. paint_ramp leaves cells of -1 unpainted.
    Mask mask(5, 1);
    mask.at(1, 0) = 1;
    mask_field(slope, mask);
    EXPECT_EQ(slope.at(0, 0), -1.0f);
    EXPECT_EQ(slope.at(1, 0), 1.0f);
}

}  // namespace

namespace {

TEST(RemoveOrphans, ReplacesLonePixelsInFlatAreasOnly) {
    struct Case {
        const char* what;
        std::vector<std::string> before;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"lone pixel in a flat area", {".....", "..F..", "....."}, {".....", ".....", "....."}},
        {"a pair is a shape, not noise", {".....", ".FF..", "....."}, {".....", ".FF..", "....."}},
        {"a pixel between two colours stays", {"..o..", "..F..", "....."}, {"..o..", "..F..", "....."}},
        {"edge pixels are left", {"F....", ".....", "....F"}, {"F....", ".....", "....F"}},
    };
    // The canvas takes its width from the first row; 'F' becomes 5, 'o' becomes 1 and anything
    // else 0.
    auto canvas_of = [](const std::vector<std::string>& text) {
        Canvas c(int(text[0].size()), int(text.size()));
        for (int y = 0; y < c.height(); ++y) {
            for (int x = 0; x < c.width(); ++x) {
                const char s = text[std::size_t(y)][std::size_t(x)];
                c.at(x, y) = s == 'F' ? 5 : s == 'o' ? 1 : 0;
            }
        }
        return c;
    };
    for (const Case& c : cases) {
        Canvas canvas = canvas_of(c.before);
        remove_orphans(canvas);
        EXPECT_EQ(rows(canvas), c.after) << c.what;
    }
    Canvas masked = canvas_of({".....", "..F..", "....."});
    const Mask nowhere(5, 3);
    // No cell of the nowhere mask is set, so the lone pixel that the first case removes stays, and
    // the call returns 0.
    EXPECT_EQ(remove_orphans(masked, &nowhere), 0);
}

}  // namespace
