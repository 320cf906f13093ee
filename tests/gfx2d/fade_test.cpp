// Palette fades, stepped by the presentation: each kind starts and ends
// where it says, only touches entries from its first colour, converts in
// the mode in force, and a new start replaces a running fade.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "core/convert.h"
#include "gfx2d/fade.h"
#include "gfx2d/palette_file.h"
#include "gfx2d/video.h"
#include "zorvel/zorvel.h"

namespace {

using gfx2d::PaletteData;
using core::ConversionMode;

// Sets every entry to one colour, its three components in the order red, green, blue.
PaletteData filled(int red, int green, int blue) {
    PaletteData palette{};
    for (std::size_t i = 0; i < palette.size(); i += 3) {
        palette[i] = static_cast<std::uint8_t>(red);
        palette[i + 1] = static_cast<std::uint8_t>(green);
        palette[i + 2] = static_cast<std::uint8_t>(blue);
    }
    return palette;
}

// Every component value 0 .. 63 appears, in each channel.
PaletteData ramp(int shift) {
    PaletteData palette{};
    // Each component gets (i + shift) mod 64, so neighbouring components differ and every value
    // stays within 0 .. 63.
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>((i + shift) % 64);
    return palette;
}

const PaletteData kBlack = filled(0, 0, 0);
const PaletteData kWhite = filled(63, 63, 63);

// Entries first .. last of the installed palette against an array.
::testing::AssertionResult palette_is(const PaletteData& want, int first = 0, int last = 255) {
    for (int i = first; i <= last; ++i) {
        const std::size_t at = static_cast<std::size_t>(i) * 3;
        // The installed palette holds 32-bit colours, so each wanted entry is expanded with
        // expand_colour before the comparison.
        const std::uint32_t expected = gfx2d::expand_colour(want[at], want[at + 1], want[at + 2]);
        if (gfx2d::palette()[static_cast<std::size_t>(i)] != expected) {
            return ::testing::AssertionFailure() << "entry " << i << " is 0x" << std::hex
                                                 << gfx2d::palette()[static_cast<std::size_t>(i)] << ", want 0x"
                                                 << expected;
        }
    }
    return ::testing::AssertionSuccess();
}

class FadeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Zorvel::TheWindow().SetVsync(false);
        ASSERT_TRUE(gfx2d::init_video(1, false, 1).ok());
    }
    static void TearDownTestSuite() { gfx2d::shutdown_video(); }

    // Before the first 3D frame conversions truncate.
    void SetUp() override { reset(ConversionMode::TowardZero); }
    // Tests end in Nearest, the mode the Halves case gives for after the first 3D frame.
    void TearDown() override { reset(ConversionMode::Nearest); }

    // Clearing palette_fade drops any fade left by an earlier case, so present stops stepping it
    // before black goes in.
    static void reset(ConversionMode mode) {
        core::set_conversion_mode(mode);
        gfx2d::palette_fade() = {};
        gfx2d::set_palette(kBlack);
    }
};

TEST_F(FadeTest, FromBlackStartsBlackAndReachesTheTargetOnTheFrameAfterTheTimeRunsOut) {
    const PaletteData target = ramp(0);
    gfx2d::set_palette(kWhite);
    gfx2d::fade_from_black(2.0f, target);
    // The first frame already shows black though white was installed: the fade steps the palette
    // at its start state.
    gfx2d::present(0.02f);  // 50 frames per second
    EXPECT_TRUE(palette_is(kBlack));

    int frames = 1;
    // 2 s at 0.02 s a frame is about 100 frames; the cap of 1000 ends the loop if remaining never
    // reaches zero.
    while (gfx2d::palette_fade().remaining > 0.0f && frames < 1000) {
        gfx2d::present(0.02f);
        ++frames;
    }
    EXPECT_NEAR(frames, 100, 1);
    EXPECT_TRUE(gfx2d::palette_fade().running);
    EXPECT_FALSE(palette_is(target));  // stepped at x just below 1

    // The frame after the time has run out installs the target exactly and ends the fade.
    gfx2d::present(0.02f);
    EXPECT_TRUE(palette_is(target));
    EXPECT_FALSE(gfx2d::palette_fade().running);
    gfx2d::set_palette(kBlack);
    gfx2d::present(0.02f);
    EXPECT_TRUE(palette_is(kBlack)) << "an ended fade is not stepped again";
}

struct KindCase {
    const char* what;
    std::function<void(const PaletteData& source, const PaletteData& target)> start;
    // Entry values for a source component 40 and a target component 20.
    int at_start;
    int halfway;  // truncated
    int at_end;
};

TEST_F(FadeTest, EachKindRunsFromItsStartToItsEndState) {
    const KindCase cases[] = {
        {"from white", [](auto&, auto& t) { gfx2d::fade_from_white(1.0f, t, 0); }, 63, 41, 20},
        {"from black", [](auto&, auto& t) { gfx2d::fade_from_black(1.0f, t); }, 0, 10, 20},
        {"to black", [](auto&, auto& t) { gfx2d::fade_to_black(1.0f, t, 0); }, 20, 10, 0},
        {"to white", [](auto&, auto& t) { gfx2d::fade_to_white(1.0f, t, 0); }, 20, 41, 63},
        {"cross", [](auto& s, auto& t) { gfx2d::cross_fade(1.0f, s, t, 0); }, 40, 30, 20},
        {"cross from colour 0", [](auto& s, auto& t) { gfx2d::cross_fade_from_colour_0(1.0f, s, t); }, 40, 30, 20},
    };
    const PaletteData source = filled(40, 40, 40);
    const PaletteData target = filled(20, 20, 20);
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.what);
        reset(ConversionMode::TowardZero);
        c.start(source, target);
        // With 0.5 s frames on a 1 s fade the first present shows progress 0, the second 0.5 and
        // the third the end; halfway, 63 to 20 gives 41.5, truncated to 41, 0 to 20 gives 10 and
        // 40 to 20 gives 30.
        gfx2d::present(0.5f);
        EXPECT_TRUE(palette_is(filled(c.at_start, c.at_start, c.at_start)));
        gfx2d::present(0.5f);
        EXPECT_TRUE(palette_is(filled(c.halfway, c.halfway, c.halfway)));
        gfx2d::present(0.5f);
        EXPECT_TRUE(palette_is(filled(c.at_end, c.at_end, c.at_end)));
        EXPECT_FALSE(gfx2d::palette_fade().running);
    }
}

TEST_F(FadeTest, EntriesBelowTheFirstColourAreLeftAlone) {
    const PaletteData base = ramp(7);
    const PaletteData target = ramp(30);
    using Start = std::function<void()>;
    const std::pair<const char*, Start> kinds[] = {
        {"to white", [&] { gfx2d::fade_to_white(1.0f, target, 16); }},
        {"from white", [&] { gfx2d::fade_from_white(1.0f, target, 16); }},
        {"to black", [&] { gfx2d::fade_to_black(1.0f, target, 16); }},
        {"cross", [&] { gfx2d::cross_fade(1.0f, kWhite, target, 16); }},
    };
    for (const auto& [what, start] : kinds) {
        SCOPED_TRACE(what);
        reset(ConversionMode::TowardZero);
        gfx2d::set_palette(base);
        start();
        for (int frame = 0; frame < 6; ++frame) {
            gfx2d::present(0.25f);
            // Entries 0 .. 15 keep base on all six frames, through the end at 1 s and after it,
            // while entries 16 on never equal base.
            EXPECT_TRUE(palette_is(base, 0, 15)) << "frame " << frame;
            EXPECT_FALSE(palette_is(base, 16, 255)) << "frame " << frame;
        }
    }
    // Fade from black has no first colour: it always covers every entry.
    gfx2d::set_palette(base);
    // The first frame blacks out every entry, 0 .. 15 included.
    gfx2d::fade_from_black(1.0f, target);
    gfx2d::present(0.25f);
    EXPECT_TRUE(palette_is(kBlack));
}

TEST_F(FadeTest, CrossFadeBetweenEqualPalettesChangesNothingInEitherMode) {
    const PaletteData palette = ramp(3);
    for (const ConversionMode mode : {ConversionMode::TowardZero, ConversionMode::Nearest}) {
        reset(mode);
        gfx2d::set_palette(palette);
        // Blending a palette with itself must give it back at every progress, in both modes, with
        // no rounding drift; 16 frames of 0.09 s run past the 1.3 s end.
        gfx2d::cross_fade(1.3f, palette, palette, 0);
        for (int frame = 0; frame < 16; ++frame) {
            gfx2d::present(0.09f);  // progress values that are not halves and quarters
            ASSERT_TRUE(palette_is(palette)) << "frame " << frame;
        }
    }
}

TEST_F(FadeTest, HalvesConvertInTheModeInForce) {
    struct Case {
        ConversionMode mode;
        int red;    // 63 x 0.5 = 31.5
        int green;  // 61 x 0.5 = 30.5
        const char* what;
    };
    const Case cases[] = {
        {ConversionMode::TowardZero, 31, 30, "truncation, before the first 3D frame"},
        {ConversionMode::Nearest, 32, 30, "nearest, ties to even, after it"},
    };
    // Blue, 1 x 0.5 = 0.5, becomes 0 in both modes.
    const PaletteData target = filled(63, 61, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset(c.mode);
        gfx2d::fade_to_black(1.0f, target, 0);
        gfx2d::present(0.5f);
        // The second present is the halfway step.
        gfx2d::present(0.5f);
        EXPECT_TRUE(palette_is(filled(c.red, c.green, 0)));

        // blend_now applies the same rounding at once, with no fade.
        gfx2d::blend_now(target, kBlack, 0.5f);
        EXPECT_TRUE(palette_is(filled(c.red, c.green, 0))) << "blend now";
    }
}

TEST_F(FadeTest, NewStartReplacesTheRunningFade) {
    const PaletteData source = ramp(11);
    const PaletteData target = ramp(40);
    const PaletteData first = ramp(0);  // read at every step: it must outlive the fade
    gfx2d::fade_to_black(1.0f, first, 0);
    gfx2d::present(0.25f);
    gfx2d::present(0.25f);
    // The new fade gets its full 2 s; the remaining time of the first one is dropped.
    gfx2d::cross_fade(2.0f, source, target, 0);
    EXPECT_FLOAT_EQ(gfx2d::palette_fade().remaining, 2.0f);
    gfx2d::present(0.25f);
    // The next frame is the cross fade's start state, source, with nothing left of the fade to
    // black.
    EXPECT_TRUE(palette_is(source));
}

TEST_F(FadeTest, PalettesAreReadAtEveryStep) {
    PaletteData target = filled(10, 10, 10);
    gfx2d::fade_from_black(1.0f, target);
    gfx2d::present(0.5f);
    // The new value shows at the end, so the fade reads the caller's array at each step.
    target = filled(40, 40, 40);
    gfx2d::present(0.5f);
    gfx2d::present(0.5f);
    EXPECT_TRUE(palette_is(target));
}

TEST_F(FadeTest, LengthNotAboveZeroEndsAtTheNextFrame) {
    const PaletteData palette = ramp(5);
    // Zero, negative and NaN lengths all count as not above zero; NaN fails every comparison.
    for (const float seconds : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(std::to_string(seconds));
        reset(ConversionMode::TowardZero);
        gfx2d::fade_to_white(seconds, palette, 0);
        gfx2d::present(0.02f);
        // The very next present installs the end state, white.
        EXPECT_TRUE(palette_is(kWhite));
        EXPECT_FALSE(gfx2d::palette_fade().running);
    }
}

TEST_F(FadeTest, ImmediateOperations) {
    gfx2d::set_palette(ramp(9));
    gfx2d::set_black();
    EXPECT_TRUE(palette_is(kBlack));

    const PaletteData a = ramp(2);
    const PaletteData b = ramp(50);
    // Progress 0 gives a and progress 1 gives b, the two ends of the blend.
    gfx2d::blend_now(a, b, 0.0f);
    EXPECT_TRUE(palette_is(a));
    gfx2d::blend_now(a, b, 1.0f);
    EXPECT_TRUE(palette_is(b));
}

}  // namespace
