// The flat's clocks: they step on the strict test and drop their overshoot;
// the blast plays once, starts the fade to white on frame 4 and holds its
// last frames.
#include <gtest/gtest.h>

#include <cstddef>

#include "effects/room_model.h"

namespace {

namespace rm = effects::room_model;

// Frames needed for each clock to step, from rest, with a fixed dt: the
// test is strict, so a sum landing exactly on the period waits a frame.
TEST(FlatClocks, StepOnlyWhenStrictlyPastThePeriod) {
    struct Case {
        float dt;
        float period;
        int spin_step;    // frame on which the spin first advances
        int light_step;   // the light first toggles
        int error_step;   // the error panel first toggles
    };
    const Case cases[] = {
        {0.125f, 0.125f, 2, 5, 4},    // exact sums: 0.125 is not past 0.125
        {0.0625f, 0.125f, 3, 9, 7},
        {0.1f, 0.125f, 2, 6, 4},      // 0.2 > 0.125; 0.6 > 0.5; 0.4 > 0.375
        {1.0f, 0.125f, 1, 1, 1},      // a stall steps each clock once
    };
    for (const Case& c : cases) {
        rm::Animation a;
        int spin = 0, light = 0, error = 0;
        for (int frame = 1; frame <= 20 && !(spin && light && error); ++frame) {
            rm::advance(a, c.dt, c.period);
            if (!spin && a.spin_frame == 1) spin = frame;
            if (!light && a.light) light = frame;
            if (!error && a.error) error = frame;
        }
        EXPECT_EQ(spin, c.spin_step) << c.dt;
        EXPECT_EQ(light, c.light_step) << c.dt;
        EXPECT_EQ(error, c.error_step) << c.dt;
        EXPECT_EQ(a.explosion_frame, 0) << "no blast before the event";
        EXPECT_EQ(a.chara_frame, 0);
    }
}

TEST(FlatClocks, LoopsWrapAndOvershootIsDropped) {
    rm::Animation a;
    a.spin_frame = rm::kSpinFrames - 1;
    a.hex_frame = rm::kHexFrames - 1;
    a.spin_timer = 0.1f;
    rm::advance(a, 0.5f, 0.125f);  // far past the period: one step, timer back to 0
    EXPECT_EQ(a.spin_frame, 0);
    EXPECT_EQ(a.hex_frame, 0);
    EXPECT_EQ(a.spin_timer, 0.0f);
    rm::advance(a, 0.1f, 0.125f);
    EXPECT_EQ(a.spin_frame, 0);  // 0.1 after the restart: not yet
}

TEST(FlatClocks, BlastStepsBothAnimationsFadesOnceAndHolds) {
    rm::Animation a;
    a.exploding = true;
    const float dt = 0.2f, period = 0.125f;  // every frame is past the period
    struct Step {
        int explosion;
        int chara;
        bool fade;
    };
    const Step expected[] = {
        {1, 1, false}, {2, 2, false}, {3, 3, false}, {4, 4, true},
        {5, 5, false}, {6, 6, false}, {7, 6, false}, {7, 6, false}, {7, 6, false},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const bool fade = rm::advance(a, dt, period);
        EXPECT_EQ(a.explosion_frame, expected[i].explosion) << i;
        EXPECT_EQ(a.chara_frame, expected[i].chara) << i;
        EXPECT_EQ(fade, expected[i].fade) << i;
    }
}

TEST(FlatClocks, BlastStartsOnTheFrameAfterItsEvent) {
    rm::Animation a;
    const float dt = 1.0f / 70.0f, period = 0.125f;
    for (int frame = 0; frame < 154; ++frame) rm::advance(a, dt, period);  // the calm wait
    EXPECT_EQ(a.explosion_frame, 0);
    a.exploding = true;  // the event fires after this frame's update
    rm::advance(a, dt, period);
    EXPECT_EQ(a.explosion_frame, 1);  // the flash, one frame later
    EXPECT_EQ(a.chara_frame, 1);
    rm::advance(a, dt, period);
    EXPECT_EQ(a.explosion_frame, 1);  // then every period again
}

}  // namespace
