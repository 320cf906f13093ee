// The demo maker's mode, without the demo: keys read from a window whose
// keys are pressed by hand on a made-up clock, and the full run's timeline
// on the picture grid, from a small made-up module.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

#include "core/commands.h"
#include "core/cvars.h"
#include "spine/dev_mode.h"
#include "spine/sequencer.h"

namespace {

using spine::DevAction;

constexpr int kSpace = 0x20, kRight = 0x27, kLeft = 0x25, kUp = 0x26, kHome = 0x24, kF1 = 0x70, kRightShift = 0xA1;

struct KeyEvent {
    double time;
    int key;
    bool down;
};

// Presses and releases keys on a window at the given times and reads the
// actions every 1/70 s, as the frame loop does.
std::vector<std::pair<double, DevAction>> drive(std::vector<KeyEvent> events, double until) {
    Zorvel::Window window;  // never opened: its key state is all the test needs
    spine::DevKeys keys;
    std::vector<std::pair<double, DevAction>> seen;
    std::size_t next = 0;
    for (int frame = 0; frame / 70.0 <= until; ++frame) {
        const double now = frame / 70.0;
        while (next < events.size() && events[next].time <= now) {
            window.OnKey(events[next].key, events[next].down);
            ++next;
        }
        for (const DevAction action : keys.read(window, now)) seen.emplace_back(now, action);
    }
    return seen;
}

std::size_t count(const std::vector<std::pair<double, DevAction>>& seen, DevAction action) {
    std::size_t n = 0;
    for (const auto& [time, a] : seen) n += a == action;
    return n;
}

TEST(DevKeys, HeldArrowsRepeatByTimeAndTogglesActOncePerPress) {
    // Right held for one second: the press, then a repeat every 0.08 s from
    // 0.4 s on: 0.4, 0.48, ... 0.96 (8 repeats) before it is let go at 1.0.
    const auto held = drive({{0.0, kRight, true}, {1.0, kRight, false}}, 1.5);
    EXPECT_EQ(count(held, DevAction::RowForward), 1u + 8u);
    EXPECT_EQ(held.front().first, 0.0);

    // A short tap acts once and never repeats.
    const auto tapped = drive({{0.0, kRight, true}, {0.1, kRight, false}}, 1.0);
    EXPECT_EQ(count(tapped, DevAction::RowForward), 1u);

    // Space, Home and F1 held for a second act once.
    const auto toggles = drive({{0.0, kSpace, true}, {0.0, kHome, true}, {0.0, kF1, true}, {1.0, kSpace, false},
                                {1.0, kHome, false}, {1.0, kF1, false}},
                               1.5);
    EXPECT_EQ(count(toggles, DevAction::TogglePause), 1u);
    EXPECT_EQ(count(toggles, DevAction::Home), 1u);
    EXPECT_EQ(count(toggles, DevAction::ToggleOverlay), 1u);

    // Pressed again after a release: acts again.
    const auto twice = drive({{0.0, kSpace, true}, {0.2, kSpace, false}, {0.3, kSpace, true}}, 0.5);
    EXPECT_EQ(count(twice, DevAction::TogglePause), 2u);
}

TEST(DevKeys, ShiftMakesAStepAPatternAndKeysOutsideTheScanTableWork) {
    // Right Shift and Home are window keys the demo's scan-code table lacks.
    const auto shifted = drive({{0.0, kRightShift, true}, {0.0, kRight, true}, {0.05, kRight, false},
                                {0.1, kLeft, true}, {0.15, kLeft, false}, {0.2, kUp, true}},
                               0.3);
    ASSERT_EQ(shifted.size(), 3u);
    EXPECT_EQ(shifted[0].second, DevAction::PatternForward);
    EXPECT_EQ(shifted[1].second, DevAction::PatternBack);
    EXPECT_EQ(shifted[2].second, DevAction::NextScene);
}

// A made-up module of 3 orders: order 0 has 4 rows of 3 steps, order 1 has
// 4 rows of 2 steps, order 2 has 2 rows of 2 steps; the scenes A at 0:0,
// B at 1:0, C at 1:2 and the end at 2:1.
class GridTimelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        commands.init();
        sequencer.create_registry(table);
        ASSERT_TRUE(sequencer.startup(commands).ok());
        commands.run_line("effect_setTime B 1 0");
        commands.run_line("effect_setTime C 1 2");
        commands.run_line("demo_setEndTime 2 1");
        std::vector<io::MusicPosition> positions;
        const auto rows = [&](std::uint16_t order, int count, int steps) {
            for (int row = 0; row < count; ++row) {
                for (int i = 0; i < steps; ++i) positions.push_back({order, static_cast<std::uint16_t>(row)});
            }
        };
        rows(0, 4, 3);  // steps 0 .. 11
        rows(1, 4, 2);  // steps 12 .. 19
        rows(2, 2, 2);  // steps 20 .. 23
        grid = spine::GridTimeline(positions, sequencer);
    }

    core::Effect a{.name = "A"};
    core::Effect b{.name = "B"};
    core::Effect c{.name = "C"};
    std::array<core::Effect*, 3> table{&a, &b, &c};
    core::CommandSystem commands;
    spine::Sequencer sequencer{spine::SequencerHooks{.position = [] { return io::MusicPosition{}; }, .play = [] {}}};
    spine::GridTimeline grid;
};

TEST_F(GridTimelineTest, ScenesBeginOnTheStepWhoseRenderReachesTheirStart) {
    const auto scenes = grid.scenes();
    ASSERT_EQ(scenes.size(), 4u);
    EXPECT_EQ(scenes[0].effect, &a);
    EXPECT_EQ(scenes[0].step, 0);
    EXPECT_EQ(scenes[1].effect, &b);
    EXPECT_EQ(scenes[1].step, 12);
    EXPECT_EQ(scenes[2].effect, &c);
    EXPECT_EQ(scenes[2].step, 16);
    EXPECT_STREQ(scenes[3].effect->name, "demo_end");
    EXPECT_EQ(scenes[3].step, 22);

    struct Case {
        long step;
        const core::Effect* scene;
    };
    const Case cases[] = {{0, &a}, {11, &a}, {12, &b}, {15, &b}, {16, &c}, {21, &c}};
    for (const Case& k : cases) EXPECT_EQ(grid.scene_at(k.step)->effect, k.scene) << k.step;
}

TEST_F(GridTimelineTest, StepsLandOnRowStartsInsideTheTimeline) {
    struct Case {
        long from;
        int rows;
        long to;
    };
    const Case cases[] = {
        {0, 1, 3},     // the next row
        {4, 1, 6},     // from the middle of a row, the next one
        {4, -1, 0},    // back: the row before the one it is in
        {3, -1, 0},
        {0, -1, 0},    // nothing before the start
        {9, 1, 12},    // across an order
        {12, -1, 9},
        {0, 64, 20},   // a pattern ahead stops at the last row before the end
        {20, 1, 20},
        {21, -64, 0},
    };
    for (const Case& k : cases) EXPECT_EQ(grid.rows_from(k.from, k.rows), k.to) << k.from << " " << k.rows;
}

TEST_F(GridTimelineTest, ScenesJumpForwardAndBackAndPositionsFindTheirRow) {
    struct Case {
        long from;
        long next;
        long previous;
    };
    const Case cases[] = {
        {0, 12, 0},    // before every start: the first scene's
        {5, 12, 0},    // back to the start of the scene it is in
        {12, 16, 0},   // at a scene's start: the one before
        {14, 16, 12},
        {16, 16, 12},  // no scene after C but the end: stays
        {20, 20, 16},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(grid.next_scene(k.from), k.next) << k.from;
        EXPECT_EQ(grid.previous_scene(k.from), k.previous) << k.from;
    }
    EXPECT_EQ(grid.row_start({1, 2}), 16);
    EXPECT_EQ(grid.row_start({0, 3}), 9);
    EXPECT_EQ(grid.row_start({1, 9}), 18);  // no such row: the one before it
    EXPECT_EQ(grid.row_start({}), 22);      // no position: the last row
}

int g_fake_loads = 0;
int g_fake_shutdowns = 0;
int g_quiet_loads = 0;

TEST(DevConfig, ReloadRunsTheSetLinesReportsRejectedOnesAndLoadsTouchedScenesAgain) {
    core::commands().init();
    core::cvars().init(core::commands());
    core::Cvar fake_speed{"fake_speed", nullptr, 1.0f, "1.0f"};
    core::Cvar fake_name{"fake_imagelib", nullptr, 0.0f, "data/fake.zil"};
    core::Cvar quiet_speed{"quiet_speed", nullptr, 1.0f, "1.0f"};
    for (core::Cvar* cvar : {&fake_speed, &fake_name, &quiet_speed}) ASSERT_TRUE(core::cvars().add(*cvar));
    core::Effect fake{.name = "Fake",
                      .init = [](int phase) { return phase == 1 ? ++g_fake_loads, 1 : 1; },
                      .shutdown = [] { ++g_fake_shutdowns; }};
    core::Effect quiet{.name = "Quiet", .init = [](int phase) { return phase == 1 ? ++g_quiet_loads, 1 : 1; }};
    std::array<core::Effect*, 2> table{&fake, &quiet};
    spine::Sequencer sequencer{spine::SequencerHooks{.position = [] { return io::MusicPosition{}; }, .play = [] {}}};
    sequencer.create_registry(table);

    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("zu_dev_config_" + std::to_string(getpid()) + ".cfg");
    std::ofstream(path) << "# tuning\n"
                           "set fake_speed 2.5\n"
                           "set no_such_cvar 1\n"
                           "set fake_speed\n"
                           "set quiet_speed 1.0f\n"
                           "effect_setTime Fake 3 0\n"
                           "set FAKE_IMAGELIB data/other.zil\n";
    {
        spine::DevMode dev(sequencer, spine::DevSettings{.config = path.string()});
        testing::internal::CaptureStdout();
        dev.reload_config();
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "config: line 3: no cvar is called 'no_such_cvar'\n"
                  "config: line 4: set takes a cvar and a value\n"
                  "config: read '" + path.string() + "' again (2 settings changed)\n");
    }
    EXPECT_FLOAT_EQ(fake_speed.value, 2.5f);
    EXPECT_EQ(fake_name.text, "data/other.zil");
    EXPECT_EQ(fake.start_order, 0);  // only the set lines run again
    EXPECT_EQ(g_fake_shutdowns, 1);   // a scene whose settings changed loads again
    EXPECT_EQ(g_fake_loads, 1);
    EXPECT_EQ(g_quiet_loads, 0);      // set to what it was: unchanged

    std::filesystem::remove(path);
    core::cvars().shutdown();
    core::commands().shutdown();
}

}  // namespace
