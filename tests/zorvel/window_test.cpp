// The window's key edges, typed text, key translation and picture placement.
#include <gtest/gtest.h>

#include <SDL.h>

#include "zorvel/zorvel.h"

namespace {

using Zorvel::Key;

TEST(PicturePlacement, WindowedAndFullscreenGeometry) {
    struct Case {
        Zorvel::PictureGeometry geometry;
        Zorvel::Placement expected;
    };
    const Case cases[] = {
        {{320, 200, 640, 400, 2, false, false}, {0, 0, 640, 400, false, 2.0f, 2.0f}},
        {{320, 200, 320, 200, 1, false, false}, {0, 0, 320, 200, false, 1.0f, 1.0f}},
        {{320, 200, 1024, 768, 1, true, true}, {0, 64, 1024, 640, true, 3.2f, 3.2f}},
        {{320, 200, 1920, 1080, 1, true, true}, {0, -60, 1920, 1200, false, 6.0f, 6.0f}},
    };
    for (const Case& c : cases) {
        const Zorvel::Placement p = Zorvel::PlacePicture(c.geometry);
        EXPECT_EQ(p.x, c.expected.x);
        EXPECT_EQ(p.y, c.expected.y) << c.geometry.windowWidth;
        EXPECT_EQ(p.width, c.expected.width);
        EXPECT_EQ(p.height, c.expected.height);
        EXPECT_EQ(p.bands, c.expected.bands);
        EXPECT_FLOAT_EQ(p.yScale, c.expected.yScale);
    }
}

TEST(KeyTranslation, LeftAndRightModifiersStayDistinct) {
    EXPECT_EQ(Zorvel::VirtualKeyFromScancode(SDL_SCANCODE_LSHIFT), 0xA0);
    EXPECT_EQ(Zorvel::VirtualKeyFromScancode(SDL_SCANCODE_RSHIFT), 0xA1);
    EXPECT_EQ(Zorvel::VirtualKeyFromScancode(SDL_SCANCODE_LCTRL), 0xA2);
    EXPECT_EQ(Zorvel::VirtualKeyFromScancode(SDL_SCANCODE_RCTRL), 0xA3);
    EXPECT_EQ(Zorvel::VirtualKeyFromScancode(SDL_SCANCODE_LALT), 0xA4);
    EXPECT_EQ(Zorvel::VirtualKeyFromScancode(SDL_SCANCODE_RALT), 0xA5);
    EXPECT_EQ(Zorvel::VirtualKeyFromScancode(SDL_SCANCODE_ESCAPE), 0x1B);
    EXPECT_EQ(Zorvel::VirtualKeyFromScancode(SDL_SCANCODE_A), 0x41);
    EXPECT_EQ(Zorvel::VirtualKeyFromScancode(SDL_SCANCODE_GRAVE), 0xC0);
    EXPECT_EQ(Zorvel::VirtualKeyFromScancode(SDL_SCANCODE_EQUALS), 0xBB);
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.SetVsync(false);
        ASSERT_TRUE(window.Open("test", 320, 200, false, false, 1));
    }
    Zorvel::Window window;
};

TEST_F(WindowTest, KeyEdgesAreRelativeToThePreviousUpdate) {
    window.OnKey(0x1B, true);
    EXPECT_TRUE(window.HasKeyGoneDown(Key::Escape));
    window.Update();
    EXPECT_FALSE(window.HasKeyGoneDown(Key::Escape));  // held: the edge lasted one update
    EXPECT_TRUE(window.IsKeyDown(Key::Escape));
    window.OnKey(0x1B, false);
    window.OnKey(0x1B, true);  // released and pressed again before an update
    EXPECT_FALSE(window.HasKeyGoneDown(Key::Escape));

    window.OnKey(0x20, true);  // pressed and released between updates: no trace
    window.OnKey(0x20, false);
    EXPECT_FALSE(window.HasKeyGoneDown(Key::Space));
    EXPECT_FALSE(window.IsKeyDown(Key::Space));
}

TEST_F(WindowTest, TypedTextKeepsSixteenPrintableCharacters) {
    window.OnText("abc\tdefghijklmnopqrstuvwxyz");
    EXPECT_STREQ(window.TypedText(), "abcdefghijklmnop");
    window.Update();
    EXPECT_STREQ(window.TypedText(), "");
}

TEST_F(WindowTest, FixedStepClockAdvancesOnlyInUpdateAndDoesNotDrift) {
    window.SetFixedStep(1.0 / 70.0);
    EXPECT_EQ(window.Time(), 0.0);
    window.Update();
    window.Update();
    EXPECT_DOUBLE_EQ(window.Time(), 2.0 / 70.0);
    EXPECT_FLOAT_EQ(window.FrameDelta(), 1.0f / 70.0f);
    for (int i = 2; i < 70 * 240; ++i) window.Update();  // four minutes of capture
    EXPECT_NEAR(window.Time(), 240.0, 1e-6);
}

TEST_F(WindowTest, QuitRequestHoldsForEveryLaterUpdate) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    EXPECT_FALSE(window.Update());
    EXPECT_FALSE(window.Update());  // a request seen during loading is not lost
}

// A capture shows nothing, yet Escape, a closed window and Ctrl-C (a quit
// event) still reach the frame loop, and its clock still runs.
TEST_F(WindowTest, WithoutShowingTheEventsAndTheClockStillRun) {
    window.SetShowing(false);
    window.SetFixedStep(1.0 / 70.0);
    SDL_Event escape{};
    escape.type = SDL_KEYDOWN;
    escape.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    ASSERT_EQ(SDL_PushEvent(&escape), 1);
    EXPECT_TRUE(window.Update());
    EXPECT_TRUE(window.HasKeyGoneDown(Key::Escape));
    EXPECT_DOUBLE_EQ(window.Time(), 1.0 / 70.0);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    EXPECT_FALSE(window.Update());
    EXPECT_DOUBLE_EQ(window.Time(), 2.0 / 70.0);
}

// A clock that moves only when the test says so: by sleeps and by the work
// a frame is said to take. Counts microseconds.
struct FakeTime {
    std::uint64_t now = 1'000'000;
    int sleeps = 0;
    void work(double seconds) { now += static_cast<std::uint64_t>(seconds * 1e6); }
    Zorvel::TimeSource source() {
        return {[this] { return now; }, 1'000'000, [this](int milliseconds) {
                    ++sleeps;
                    now += static_cast<std::uint64_t>(milliseconds) * 1000;
                }};
    }
};

class FrameCapTest : public ::testing::Test {
protected:
    static constexpr double kPeriod = 1.0 / 70.0;
    void SetUp() override {
        Zorvel::TheWindow().SetVsync(false);
        ASSERT_TRUE(Zorvel::OpenWindow(320, 200, false, 1));
        Zorvel::TheWindow().SetTimeSource(time.source());
        Zorvel::ClockReset();
    }
    void TearDown() override {
        Zorvel::CloseWindow();
        Zorvel::TheWindow().SetTimeSource({});
    }
    // One turn of the frame loop: the cap's wait, the frame's work, the
    // presentation. Returns the dt the frame's scenes were given.
    float frame(double work) {
        const float dt = Zorvel::FrameDelta();
        Zorvel::WaitForNextFrame(kPeriod);
        time.work(work);
        Zorvel::UpdateWindow();
        return dt;
    }
    FakeTime time;
};

TEST_F(FrameCapTest, FramesOfLittleWorkArriveEveryPeriod) {
    const double start = Zorvel::ClockNow();
    for (int i = 0; i < 100; ++i) {
        frame(0.002);
        if (i > 0) {
            EXPECT_NEAR(Zorvel::TheWindow().FrameDelta(), kPeriod, 0.001) << "frame " << i;
        }
    }
    // 100 periods and the last frame's own work; the sleep counts whole
    // milliseconds, but the schedule does not lose the fractions.
    EXPECT_NEAR(Zorvel::ClockNow() - start, 100 * kPeriod + 0.002, 0.001);
    EXPECT_NEAR(frame(0.002), kPeriod, 0.001);  // dt keeps its meaning
}

TEST_F(FrameCapTest, ALateFrameDoesNotSleepAndTheNextStartsAfresh) {
    frame(0.002);
    frame(0.020);  // this frame's work overruns the period
    const int sleeps = time.sleeps;
    const float dt = frame(0.002);
    EXPECT_EQ(time.sleeps, sleeps);  // the frame after it starts at once
    EXPECT_NEAR(dt, kPeriod + 0.020 - 0.002, 0.001);
    frame(0.002);  // and then the pace is the period again, with no catching up
    EXPECT_NEAR(Zorvel::TheWindow().FrameDelta(), kPeriod, 0.001);
}

TEST(ScanCodes, OnlyTheDemosKeysTranslate) {
    EXPECT_FALSE(Zorvel::KeyDown(0x02));  // not in the demo's table
    EXPECT_FALSE(Zorvel::KeyGoneDown(0x02));
}

}  // namespace
