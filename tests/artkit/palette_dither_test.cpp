// Palettes from ramps, nearest-colour quantising and dithering: what a scene
// palette and its images depend on.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "tools/artkit/dither.h"
#include "tools/artkit/palette.h"

namespace {

using namespace artkit;

// Lookup is case-sensitive: "Night" fails. Its error lists the known names, beginning with "night,
// violet".
TEST(Palette, MasterRampsAreFoundByExactName) {
    const auto night = master_ramp("night");
    ASSERT_TRUE(night.ok());
    ASSERT_EQ(night->steps.size(), 8u);
    EXPECT_EQ(night->steps.front(), (Rgb6{1, 1, 4}));
    EXPECT_EQ(night->steps.back(), (Rgb6{22, 26, 42}));
    EXPECT_EQ(master_ramp("fire")->steps.size(), 10u);
    EXPECT_EQ(master_ramp("hair")->steps.size(), 4u);
    const auto missing = master_ramp("Night");
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("night, violet"), std::string::npos) << missing.error();
    for (const Ramp& ramp : master_ramps()) {
        // Every component must fit in 6 bits, 0 to 63.
        for (const Rgb6& c : ramp.steps) EXPECT_TRUE(c.r <= 63 && c.g <= 63 && c.b <= 63) << ramp.name;
    }
}

TEST(Palette, BuilderLaysRampsOutInOrderAndWritesTheArray) {
    PaletteBuilder builder;
    // add_master fills the next free entries: night takes 0-7, and cyan, resampled to 4 steps,
    // takes 8-11. place puts a one-step ramp at an entry chosen by the caller.
    const Range night = builder.add_master("night").value();
    const Range cyan = builder.add_master("cyan", 4).value();
    const Range flash = builder.place(blend("flash", {63, 63, 63}, {63, 63, 63}, 1), 255).value();
    EXPECT_EQ(night.first, 0);
    EXPECT_EQ(night.count, 8);
    EXPECT_EQ(cyan.first, 8);
    EXPECT_EQ(cyan.count, 4);
    EXPECT_EQ(flash.first, 255);
    EXPECT_EQ(builder.range("cyan")->first, 8);
    EXPECT_FALSE(builder.range("amber").has_value());

    // Resampling keeps both ends of the ramp.
    EXPECT_EQ(builder.colour(cyan.first), (Rgb6{0, 6, 10}));
    EXPECT_EQ(builder.colour(cyan.last()), (Rgb6{56, 63, 63}));

    // Each entry takes three bytes, red, green and blue. Index 3 × 7 + 2 = 23 is the blue of entry
    // 7, and 3 × 255 = 765 is the red of entry 255.
    const gfx2d::PaletteData data = builder.palette();
    EXPECT_EQ(data[3 * 7 + 2], 42);  // night's last blue
    EXPECT_EQ(data[3 * 255], 63);
    EXPECT_EQ(data[3 * 100], 0);  // unused entries are black
}

TEST(Palette, BuilderRefusesRampsThatDoNotFit) {
    struct Case {
        const char* what;
        // A plain function pointer, so every case's lambda must capture nothing.
        core::Result<Range> (*act)(PaletteBuilder&);
        const char* expected;
    };
    const Case cases[] = {
        {"overlap with a placed ramp",
         [](PaletteBuilder& b) { return b.place(blend("two", {0, 0, 0}, {1, 1, 1}, 2), 6); }, "overlaps entry 6"},
        {"past the end", [](PaletteBuilder& b) { return b.reserve_at("tail", 250, 7); }, "does not fit in 256"},
        {"same name twice", [](PaletteBuilder& b) { return b.add_master("night"); }, "added twice"},
        {"unknown master", [](PaletteBuilder& b) { return b.add_master("teal"); }, "no master ramp \"teal\""},
        {"component above 63",
         [](PaletteBuilder& b) { return b.add(Ramp{"hot", {{64, 0, 0}}}); }, "above 63"},
        {"empty reservation", [](PaletteBuilder& b) { return b.reserve("none", 0); }, "no colours"},
    };
    for (const Case& c : cases) {
        PaletteBuilder builder;
        ASSERT_TRUE(builder.add_master("night").ok());  // entries 0-7
        const auto result = c.act(builder);
        ASSERT_FALSE(result.ok()) << c.what;
        EXPECT_NE(result.error().find(c.expected), std::string::npos) << c.what << ": " << result.error();
    }
}

TEST(Palette, BlendThroughHitsEveryKey) {
    // Five steps over three keys put the keys at steps 0, 2 and 4. Step 1 lies halfway between the
    // first two keys: (15, 5, 0).
    const Rgb6 keys[] = {{0, 0, 0}, {30, 10, 0}, {60, 60, 60}};
    const Ramp ramp = blend_through("glow", keys, 5);
    ASSERT_EQ(ramp.steps.size(), 5u);
    EXPECT_EQ(ramp.steps[0], keys[0]);
    EXPECT_EQ(ramp.steps[1], (Rgb6{15, 5, 0}));
    EXPECT_EQ(ramp.steps[2], keys[1]);
    EXPECT_EQ(ramp.steps[4], keys[2]);
}

// A palette of the grey ramp at 0-7 and the red ramp at 8-15.
struct TwoRamps {
    PaletteBuilder builder;
    Range grey, red;
    std::vector<Rgb> colours;
    TwoRamps() {
        // Grey is added before red, so grey takes 0-7 and red 8-15; palette_colours turns the
        // packed bytes into Rgb.
        grey = builder.add_master("grey").value();
        red = builder.add_master("red").value();
        const auto data = builder.palette();
        colours = palette_colours(data);
    }
};

TEST(Quantise, PicksTheNearestEntryOfTheGivenRanges) {
    TwoRamps p;
    struct Case {
        Rgb colour;
        bool grey_only;
        int expected;
    };
    const Case cases[] = {
        {{9, 9, 9}, false, 1},        // exactly grey step 1
        {{13, 13, 13}, false, 1},     // nearer 9 than 18
        {{14, 14, 14}, false, 2},     // nearer 18
        {{13.5f, 13.5f, 13.5f}, false, 1},  // tie: the first candidate
        {{60, 16, 12}, false, 13},    // red step 5 (59, 17, 13)
        {{60, 16, 12}, true, 3},      // greys only: (27, 27, 27)
        {{0, 0, 0}, false, 0},
        {{200, 200, 200}, false, 7},  // beyond white clamps to the lightest
    };
    for (const Case& c : cases) {
        const Range ranges[] = {p.grey, p.red};
        // A span of 1 keeps only the grey range as candidates.
        const auto candidates = range_indices(std::span(ranges, c.grey_only ? 1 : 2));
        // Brute force over the same candidates, as a cross-check of the table.
        int best = candidates[0];
        float best_d = 1e30f;
        for (std::uint8_t i : candidates) {
            const Rgb d = p.colours[i] - c.colour;
            // For (60, 16, 12) against red step 5 (59, 17, 13), the squared distance is 1 + 1 + 1
            // = 3.
            const float dd = d.r * d.r + d.g * d.g + d.b * d.b;
            // A strict < keeps the earlier index on a tie. 13.5 is 4.5 from both 9 and 18, so
            // index 1 wins.
            if (dd < best_d) best_d = dd, best = i;
        }
        EXPECT_EQ(best, c.expected) << c.colour.r << "," << c.colour.g << "," << c.colour.b;
        EXPECT_EQ(nearest_index(p.colours, candidates, c.colour), c.expected);
    }
}

TEST(Quantise, FlatColourOnAnEntryStaysFlatWithEveryDither) {
    TwoRamps p;
    const Range ranges[] = {p.grey, p.red};
    for (Dither dither : {Dither::None, Dither::Bayer2, Dither::Bayer4, Dither::Bayer8, Dither::Diffusion}) {
        for (int index : {3, 12}) {
            // An odd size of 17 × 9 does not hold whole Bayer tiles. Index 3 is a grey and 12 a
            // red.
            const RgbCanvas flat(17, 9, p.colours[static_cast<std::size_t>(index)]);
            // Starting from 255 makes any cell that quantise leaves unwritten fail the check.
            Canvas out(17, 9, 255);
            quantise(out, flat, p.colours, ranges, dither);
            EXPECT_TRUE(std::all_of(out.cells().begin(), out.cells().end(), [&](std::uint8_t v) { return v == index; }))
                << "dither " << int(dither) << ", index " << index;
        }
    }
}

TEST(Quantise, MaskLimitsWhatIsWritten) {
    TwoRamps p;
    const Range ranges[] = {p.grey};
    const RgbCanvas white(4, 1, p.colours[7]);
    Mask mask(4, 1);
    mask.at(1, 0) = 1;
    Canvas out(4, 1, 99);
    // Diffusion passes error to the neighbours, yet only masked cell 1 may change; the other cells
    // keep 99.
    quantise(out, white, p.colours, ranges, Dither::Diffusion, &mask);
    EXPECT_EQ(std::vector<std::uint8_t>(out.cells().begin(), out.cells().end()), (std::vector<std::uint8_t>{99, 7, 99, 99}));
}

TEST(Quantise, DitheringAColourBetweenTwoEntriesMixesThemInProportion) {
    TwoRamps p;
    const Range ranges[] = {p.grey};
    // A quarter of the way from grey 2 (18) to grey 3 (27).
    const RgbCanvas picture(16, 16, Rgb{20.25f, 20.25f, 20.25f});
    for (Dither dither : {Dither::Bayer4, Dither::Bayer8, Dither::Diffusion}) {
        Canvas out(16, 16);
        quantise(out, picture, p.colours, ranges, dither);
        std::map<int, int> counts;
        for (std::uint8_t v : out.cells()) ++counts[v];
        // Exactly two distinct entries means no third grey appears.
        EXPECT_EQ(counts.size(), 2u) << int(dither);
        // Ordered dithering mixes exactly; diffusion loses a little at the edges.
        const int slack = dither == Dither::Diffusion ? 8 : 0;
        EXPECT_NEAR(counts[3], 64, slack) << int(dither);
        EXPECT_NEAR(counts[2], 192, slack) << int(dither);
    }
}

TEST(Bayer, ThresholdsAreTheClassicMatrices) {
    // 2 x 2: ranks 0 2 / 3 1.
    EXPECT_FLOAT_EQ(bayer_threshold(0, 0, 2), 0.125f);
    EXPECT_FLOAT_EQ(bayer_threshold(1, 0, 2), 0.625f);
    EXPECT_FLOAT_EQ(bayer_threshold(0, 1, 2), 0.875f);
    EXPECT_FLOAT_EQ(bayer_threshold(1, 1, 2), 0.375f);
    for (int size : {2, 4, 8}) {
        std::set<float> seen;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                seen.insert(bayer_threshold(x, y, size));
                // Shifting by size in x and by 2 × size in y must give the same threshold, so the
                // matrix repeats in both directions.
                EXPECT_FLOAT_EQ(bayer_threshold(x + size, y + 2 * size, size), bayer_threshold(x, y, size));
            }
        }
        EXPECT_EQ(seen.size(), std::size_t(size * size)) << size;  // every rank once
    }
    // 4 x 4 first row: 0 8 2 10.
    EXPECT_FLOAT_EQ(bayer_threshold(1, 0, 4), 8.5f / 16);
    EXPECT_FLOAT_EQ(bayer_threshold(2, 0, 4), 2.5f / 16);
}

TEST(PaintRamp, ValuesOnStepsAreFlatAndBetweenStepsMixInProportion) {
    const Range ramp{40, 5};  // steps at t = 0, .25, .5, .75, 1
    for (Dither dither : {Dither::None, Dither::Bayer4, Dither::Bayer8, Dither::Diffusion}) {
        for (int step = 0; step < ramp.count; ++step) {
            // With 5 steps, value t picks step t × 4, so step k sits at t = k / 4.
            const Field field(8, 8, float(step) / 4);
            Canvas out(8, 8);
            paint_ramp(out, field, ramp, dither);
            EXPECT_TRUE(std::all_of(out.cells().begin(), out.cells().end(), [&](std::uint8_t v) { return v == 40 + step; }))
                << "dither " << int(dither) << " step " << step;
        }
    }
    // Halfway between steps 1 and 2: Bayer 4 puts exactly half on each.
    const Field half(8, 8, 0.375f);
    Canvas out(8, 8);
    paint_ramp(out, half, ramp, Dither::Bayer4);
    EXPECT_EQ(std::count(out.cells().begin(), out.cells().end(), 41), 32);
    EXPECT_EQ(std::count(out.cells().begin(), out.cells().end(), 42), 32);
}

TEST(PaintRamp, NegativeCellsAreLeftAndValuesClamp) {
    Field field(3, 1);
    field.at(0, 0) = -1;
    field.at(1, 0) = 2;
    field.at(2, 0) = -0.001f;
    // Starting at 7 shows which cells paint_ramp skipped.
    Canvas out(3, 1, 7);
    // Even -0.001 counts as negative and is skipped, while 2 clamps to the last step, 10 + 3 = 13.
    paint_ramp(out, field, Range{10, 4}, Dither::None);
    EXPECT_EQ(out.at(0, 0), 7);
    EXPECT_EQ(out.at(1, 0), 13);
    EXPECT_EQ(out.at(2, 0), 7);
}

}  // namespace
