// The loading bar: outline, fill, and the closing animation.
#include <gtest/gtest.h>

#include "spine/loading_bar.h"
#include "gfx2d/video.h"
#include "zorvel/zorvel.h"

namespace {

class LoadingBarTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A virtual clock: the pauses are skipped and the animation is
        // made of exactly timed presentations.
        Zorvel::TheWindow().SetFixedStep(1.0 / 70.0);
        Zorvel::TheWindow().SetVsync(false);
        ASSERT_TRUE(gfx2d::init_video(1, false, 1).ok());
    }
    static void TearDownTestSuite() { gfx2d::shutdown_video(); }

    static int pixel(int x, int y) { return gfx2d::framebuffer(0)[y * gfx2d::kScreenWidth + x]; }
};

TEST_F(LoadingBarTest, BeginsWithAnOutlineOnBlack) {
    spine::LoadingBar bar;
    bar.begin(38);
    EXPECT_EQ(pixel(60, 80), 1);    // top-left corner of the 200 x 40 bar
    EXPECT_EQ(pixel(259, 119), 1);  // bottom-right corner
    EXPECT_EQ(pixel(61, 81), 0);    // inside: empty
    EXPECT_EQ(pixel(59, 80), 0);
    EXPECT_EQ(gfx2d::palette()[1], 0xFFFFFFu);
}

TEST_F(LoadingBarTest, FillsByProgress) {
    spine::LoadingBar bar;
    bar.begin(38);
    for (int i = 0; i < 19; ++i) bar.step();
    EXPECT_EQ(pixel(60 + 99, 100), 1);  // x / 200 < 0.5
    EXPECT_EQ(pixel(60 + 100, 100), 0);
}

TEST_F(LoadingBarTest, LastStepClosesAndClearsThePicture) {
    spine::LoadingBar bar;
    bar.begin(2);
    bar.step();
    const float before = Zorvel::ClockNow();
    bar.step();
    EXPECT_EQ(bar.current(), 2);
    for (int i = 0; i < gfx2d::kScreenPixels; ++i) ASSERT_EQ(gfx2d::framebuffer(0)[i], 0);
    EXPECT_GT(Zorvel::ClockNow() - before, 0.3f);  // two phases of more than 0.15 s
    EXPECT_LT(gfx2d::palette()[1] & 0xFF, 0x10u);   // faded close to black
    bar.step();  // past the total: stays there, closes again
    EXPECT_EQ(bar.current(), 2);
}

}  // namespace
