// The generated soundtrack as the demo will play it: order count, length
// at its two tempos, every (order, row) played exactly once in order (the
// sequencer's clock depends on it), no jumps or loops in the pattern data,
// and no clipping at libopenmpt's default gain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <utility>

#include "openmpt_fixture.h"

namespace {

constexpr int expected_orders = 19;
constexpr int rows_per_order = 64;
constexpr int speed = 6;
constexpr int intro_orders = 3;
constexpr double intro_bpm = 90.0;
constexpr double main_bpm = 108.0;
constexpr double seconds_per_tick_beats = 2.5;  // a tick lasts 2.5 / BPM seconds
constexpr int render_rate = 48000;
constexpr std::size_t render_block = 512;

// Read once for the whole suite.
const std::vector<std::uint8_t>& soundtrack() {
    static const std::vector<std::uint8_t> bytes = [] {
        std::ifstream in(ZU_BINARY_DIR "/pack/ZU_SRL.xm", std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

class Soundtrack : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(soundtrack().empty()) << "ZU_SRL.xm is missing from the pack directory; build zu_srl_xm";
        loaded = xm_test::load(soundtrack(), log);
        ASSERT_NE(loaded.module, nullptr) << loaded.error;
    }
    openmpt_module* mod() { return loaded.module.get(); }

    std::vector<std::string> log;
    xm_test::Loaded loaded;
};

TEST_F(Soundtrack, LoadsCleanlyWithNineteenOrders) {
    EXPECT_TRUE(log.empty()) << log.front();
    EXPECT_EQ(openmpt_module_get_num_orders(mod()), expected_orders);
    for (int order = 0; order < expected_orders; ++order) {
        const int pattern = openmpt_module_get_order_pattern(mod(), order);
        EXPECT_EQ(openmpt_module_get_pattern_num_rows(mod(), pattern), rows_per_order) << "order " << order;
    }
}

TEST_F(Soundtrack, LengthMatchesTheTwoTempos) {
    const double intro = intro_orders * rows_per_order * speed * seconds_per_tick_beats / intro_bpm;
    const double main = (expected_orders - intro_orders) * rows_per_order * speed * seconds_per_tick_beats / main_bpm;
    EXPECT_NEAR(openmpt_module_get_duration_seconds(mod()), intro + main, 1.0);
}

// Bxx, Dxx, E6x and EEx would make some (order, row) play twice or never.
TEST_F(Soundtrack, HasNoJumpsBreaksLoopsOrDelays) {
    for (int order = 0; order < expected_orders; ++order) {
        const int pattern = openmpt_module_get_order_pattern(mod(), order);
        for (int row = 0; row < rows_per_order; ++row) {
            for (int ch = 0; ch < openmpt_module_get_num_channels(mod()); ++ch) {
                const std::string effect = xm_test::command_text(mod(), pattern, row, ch, OPENMPT_MODULE_COMMAND_EFFECT);
                const int param = openmpt_module_get_pattern_row_channel_command(mod(), pattern, row, ch,
                                                                                 OPENMPT_MODULE_COMMAND_PARAMETER);
                const bool extended_jump = effect == "E" && ((param >> 4) == 0x6 || (param >> 4) == 0xE);
                EXPECT_FALSE(effect == "B" || effect == "D" || extended_jump)
                    << "order " << order << " row " << row << " channel " << ch << ": " << effect;
            }
        }
    }
}

// One render checks both the clock and the level, block by block.
TEST_F(Soundtrack, PlaysEveryRowOnceInOrderWithoutClipping) {
    std::vector<float> buffer(2 * render_block);
    std::vector<std::pair<int, int>> visited;
    const std::pair<int, int> first_position{0, 0};
    const std::pair<int, int> last_position{expected_orders - 1, rows_per_order - 1};
    float peak = 0.0f;
    for (;;) {
        const std::size_t got = openmpt_module_read_interleaved_float_stereo(mod(), render_rate, render_block, buffer.data());
        if (got == 0) break;
        for (std::size_t i = 0; i < 2 * got; ++i) peak = std::max(peak, std::fabs(buffer[i]));
        const std::pair<int, int> at{openmpt_module_get_current_order(mod()), openmpt_module_get_current_row(mod())};
        // The block that runs past the end reports the start position again.
        if (!visited.empty() && visited.back() == last_position && at == first_position) continue;
        if (visited.empty() || visited.back() != at) visited.push_back(at);
    }
    ASSERT_EQ(visited.size(), static_cast<std::size_t>(expected_orders * rows_per_order));
    for (std::size_t i = 0; i < visited.size(); ++i) {
        const std::pair<int, int> expected{static_cast<int>(i) / rows_per_order, static_cast<int>(i) % rows_per_order};
        ASSERT_EQ(visited[i], expected) << "position " << i;
    }
    EXPECT_LT(peak, 1.0f);
}

TEST_F(Soundtrack, TempoIsSetOnceAtTheDrop) {
    // The module starts at 90 BPM; the only tempo command is F6C at 3:0.
    std::vector<std::pair<int, int>> tempo_rows;
    for (int order = 0; order < expected_orders; ++order) {
        const int pattern = openmpt_module_get_order_pattern(mod(), order);
        for (int row = 0; row < rows_per_order; ++row) {
            for (int ch = 0; ch < openmpt_module_get_num_channels(mod()); ++ch) {
                if (xm_test::command_text(mod(), pattern, row, ch, OPENMPT_MODULE_COMMAND_EFFECT) != "F") continue;
                EXPECT_EQ(openmpt_module_get_pattern_row_channel_command(mod(), pattern, row, ch,
                                                                         OPENMPT_MODULE_COMMAND_PARAMETER),
                          0x6C);
                tempo_rows.emplace_back(order, row);
            }
        }
    }
    EXPECT_EQ(tempo_rows, (std::vector<std::pair<int, int>>{{3, 0}}));
}

}  // namespace
