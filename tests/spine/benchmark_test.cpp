// The benchmark mode's per-effect figures and its table.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "spine/benchmark.h"

namespace {

// Figures are written in microseconds and passed in seconds; multiplying by this and dividing back
// compares them in microseconds.
constexpr double kMicro = 1e-6;

TEST(Benchmark, SummaryOfTheFramesAfterTheFirst) {
    struct Case {
        std::vector<double> frames;  // microseconds, in the order drawn
        double mean, p99, worst;
    };
    // Ninety-nine frames of 10 µs and one of 500 µs: the mean is (990 + 500) / 100 = 14.9 µs, and
    // the worst is the lone 500.
    std::vector<double> hundred(100, 10.0);
    hundred[37] = 500.0;  // 1 frame in 100 above the rest: the 99th percentile is below it
    // Forty-nine frames of 10 µs and one of 90 µs: the mean is (490 + 90) / 50 = 11.6 µs.
    std::vector<double> fifty(50, 10.0);
    fifty[3] = 90.0;  // with fewer than 100 frames the worst is the 99th percentile
    // With no frames every figure is zero; three frames of 30, 10 and 20 µs average 20 µs, with 30
    // both the worst and the 99th percentile.
    const Case cases[] = {
        {{}, 0.0, 0.0, 0.0},
        {{40.0}, 40.0, 40.0, 40.0},
        {{30.0, 10.0, 20.0}, 20.0, 30.0, 30.0},
        {hundred, 14.9, 10.0, 500.0},
        {fifty, 11.6, 90.0, 90.0},
    };
    for (const Case& c : cases) {
        spine::EffectTimes times{.name = "Test"};
        for (double frame : c.frames) times.frames.push_back(frame * kMicro);
        const spine::EffectSummary summary = spine::summarise(times);
        EXPECT_NEAR(summary.mean / kMicro, c.mean, 1e-6) << c.frames.size();
        EXPECT_NEAR(summary.p99 / kMicro, c.p99, 1e-6) << c.frames.size();
        EXPECT_NEAR(summary.worst / kMicro, c.worst, 1e-6) << c.frames.size();
    }
}

// A frame added as first becomes the effect's begin, its scene and conversion times summed (900 +
// 100 = 1000 µs). The two later frames average (100 + 200) / 2 = 150 µs, split into scenes (70 +
// 170) / 2 = 120 and conversion 30. Effects come out in the order first added, and one with only a
// first frame has no frames.
TEST(Benchmark, FirstFrameIsKeptApartAndEffectsKeepTheirOrder) {
    spine::FrameTimes times;
    times.add("Room", true, 900 * kMicro, 100 * kMicro);  // begin: 1000 µs
    times.add("Room", false, 70 * kMicro, 30 * kMicro);
    times.add("Room", false, 170 * kMicro, 30 * kMicro);
    times.add("Land", true, 50 * kMicro, 30 * kMicro);
    const auto effects = times.effects();
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0].name, "Room");
    EXPECT_NEAR(*effects[0].begin / kMicro, 1000.0, 1e-6);
    EXPECT_EQ(effects[0].frames.size(), 2u);
    const spine::EffectSummary room = spine::summarise(effects[0]);
    EXPECT_NEAR(room.mean / kMicro, 150.0, 1e-6);
    EXPECT_NEAR(room.scene_mean / kMicro, 120.0, 1e-6);
    EXPECT_NEAR(room.conversion_mean / kMicro, 30.0, 1e-6);
    EXPECT_EQ(effects[1].name, "Land");
    EXPECT_TRUE(effects[1].frames.empty());
}

// The budget is a seventieth of a second, 14286 µs, so 140 frames are 2.0 s of demo, run in 1.0 s
// of wall time. Room's one later frame of 1429 µs is 10.0 percent of that budget.
TEST(Benchmark, TableSaysWhatItTimesThenARowPerEffectAndTheWholeRun) {
    spine::FrameTimes times;
    times.add("Room", true, 1000 * kMicro, 0.0);
    times.add("Room", false, 1429 * kMicro, 0.0);  // a tenth of the budget
    times.add("Land", false, 100 * kMicro, 0.0);   // no first frame seen
    std::istringstream table(times.table(140, 1.0));
    std::vector<std::string> lines;
    for (std::string line; std::getline(table, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 5u);
    // A reader is told what frames counts and what the budget is.
    EXPECT_NE(lines[0].find("after its first"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("14286 µs"), std::string::npos) << lines[0];
    // rfind from position 0 matches only at the start, so this checks the line begins with the
    // column heading.
    EXPECT_EQ(lines[1].rfind("effect ", 0), 0u);
    std::istringstream room(lines[2]);
    std::string name, frames, begin, mean, p99, worst, share;
    room >> name >> frames >> begin >> mean >> p99 >> worst >> share;
    EXPECT_EQ(name, "Room");
    EXPECT_EQ(frames, "1");
    EXPECT_EQ(begin, "1000");
    EXPECT_EQ(worst, "1429");
    EXPECT_EQ(share, "10.0");
    EXPECT_EQ(lines[3].rfind("Land ", 0), 0u);
    EXPECT_NE(lines[3].find(" - "), std::string::npos);  // no begin
    EXPECT_EQ(lines[4], "whole run: 140 frames, 2.0 s of demo in 1.0 s of wall time: 2.0 × real time");
}

}  // namespace
