// The video layer: palette expansion and setters, scheduled palettes, the
// fade step inside present.
#include <gtest/gtest.h>

#include <array>

#include "gfx2d/video.h"
#include "zorvel/zorvel.h"

namespace {

// Starts video once for the whole suite with vsync off and shuts it down after the last test, so
// palette and fade state carry over from one test to the next. The tests cover the starting
// framebuffers, how 6-bit components expand, range writes into the palette, scheduled palettes
// that take effect at present(), and the fade callback stepped by present().
class VideoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Zorvel::TheWindow().SetVsync(false);
        ASSERT_TRUE(gfx2d::init_video(1, false, 1).ok());
    }
    static void TearDownTestSuite() { gfx2d::shutdown_video(); }
};

TEST_F(VideoTest, StartsBlackWithBothFramebuffersZero) {
    for (int index : {0, 1}) {
        const std::uint8_t* buffer = gfx2d::framebuffer(index);
        for (int i = 0; i < gfx2d::kScreenPixels; ++i) ASSERT_EQ(buffer[i], 0);
    }
    EXPECT_EQ(gfx2d::framebuffer(1) - gfx2d::framebuffer(0), 202 * 320);  // a spare row each side
}

TEST_F(VideoTest, ComponentsExpandToEightBits) {
    EXPECT_EQ(gfx2d::expand_colour(0, 0, 0), 0x000000u);
    // 63 maps to 0xFF, so the top of the 6-bit range reaches full 8-bit, while 1 gives 0x04 and 32
    // gives 0x82. Red is the high byte.
    EXPECT_EQ(gfx2d::expand_colour(1, 32, 63), 0x0482FFu);
    EXPECT_EQ(gfx2d::expand_colour(63, 0, 0), 0xFF0000u);
    EXPECT_EQ(gfx2d::expand_colour(0, 0, 63), 0x0000FFu);
}

TEST_F(VideoTest, PaletteRangeReadsTheSameTriples) {
    std::array<std::uint8_t, gfx2d::kPaletteBytes> zero{};
    gfx2d::set_palette(zero);
    std::array<std::uint8_t, gfx2d::kPaletteBytes> ramp{};
    for (int i = 0; i < gfx2d::kPaletteBytes; ++i) ramp[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i % 64);
    gfx2d::set_palette_range(ramp, 10, 5);
    // The palette is zeroed first because earlier tests in the suite leave their own palette
    // behind.
    EXPECT_EQ(gfx2d::palette()[9], 0u);
    // Colour k reads ramp bytes 3k to 3k + 2: colour 10 gets 30, 31, 32 and colour 14 gets 42, 43,
    // 44. Colours 9 and 15 stay 0, and a count of 0 changes nothing.
    EXPECT_EQ(gfx2d::palette()[10], gfx2d::expand_colour(30, 31, 32));
    EXPECT_EQ(gfx2d::palette()[14], gfx2d::expand_colour(42, 43, 44));
    EXPECT_EQ(gfx2d::palette()[15], 0u);
    gfx2d::set_palette_range(ramp, 0, 0);
    EXPECT_EQ(gfx2d::palette()[0], 0u);
}

TEST_F(VideoTest, OnlyTheLastScheduledPaletteIsInstalled) {
    std::array<std::uint8_t, gfx2d::kPaletteBytes> red{}, blue{};
    for (int i = 0; i < gfx2d::kPaletteColours; ++i) {
        red[static_cast<std::size_t>(i) * 3] = 63;
        blue[static_cast<std::size_t>(i) * 3 + 2] = 63;
    }
    gfx2d::schedule_palette(red);
    gfx2d::schedule_palette(blue);
    EXPECT_NE(gfx2d::palette()[5], 0x0000FFu);  // not before the present
    gfx2d::present(0.0f);
    EXPECT_EQ(gfx2d::palette()[5], 0x0000FFu);
}

// A global because the callback is a lambda with no captures.
std::vector<float> g_steps;

TEST_F(VideoTest, FadeIsSteppedOnceMoreWithProgressOneThenStops) {
    g_steps.clear();
    gfx2d::PaletteFade& fade = gfx2d::palette_fade();
    fade = {true, 0.05f, 0.05f, [](float progress) { g_steps.push_back(progress); }};
    // The expected values fit steps of 0.02 / 0.05 = 0.4 per present: 0, 0.4, 0.8, then 1.0 once
    // the time runs out, with no call on the fifth frame.
    for (int frame = 0; frame < 5; ++frame) gfx2d::present(0.02f);
    ASSERT_EQ(g_steps.size(), 4u);
    EXPECT_FLOAT_EQ(g_steps[0], 0.0f);
    EXPECT_FLOAT_EQ(g_steps[1], 0.4f);
    EXPECT_FLOAT_EQ(g_steps[2], 0.8f);
    EXPECT_FLOAT_EQ(g_steps[3], 1.0f);  // the remaining time had reached 0
    EXPECT_FALSE(fade.running);
}

}  // namespace
