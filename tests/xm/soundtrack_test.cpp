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

#include "io/music.h"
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
    // The demo plays it louder; even then no sample reaches full scale.
    EXPECT_LT(peak * std::pow(10.0f, io::kMasterGainMillibel / 2000.0f), 0.98f);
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

// The scenes change their pictures on these rows; the music must strike
// a note on each of them so the change lands on a sound, and the sync boxes,
// pings and greetings get their own blip, the big moments an impact.
TEST_F(Soundtrack, StrikesANoteOnEverySyncRow) {
    struct Span {
        int order;
        int first_row;
        int last_row;
        int step;
        const char* voice;  // the instrument that must strike, or nullptr for any
    };
    const Span spans[] = {
        {0, 12, 12, 1, nullptr}, {0, 30, 30, 1, nullptr}, {0, 40, 40, 1, nullptr},  // logo in, out, city
        {2, 0, 0, 1, nullptr},   {2, 14, 14, 1, nullptr}, {2, 24, 24, 1, nullptr},  // Room, typing close-up
        {2, 32, 32, 1, nullptr},                                                     // Computer begins
        {2, 36, 49, 1, "blip"},  {2, 51, 52, 1, "blip"},  {2, 54, 55, 1, "blip"},   // sync boxes
        {2, 57, 58, 1, "blip"},
        {3, 0, 0, 1, "impact"},                                                      // the pulse: the drop
        {3, 12, 20, 1, "blip"},  {3, 24, 32, 1, "blip"},  {3, 36, 44, 1, "blip"},   // pings
        {3, 48, 55, 1, "blip"},  {3, 34, 34, 1, nullptr}, {3, 56, 56, 1, nullptr},  // leave, slide-in
        {4, 0, 0, 1, "impact"},  {4, 34, 34, 1, nullptr}, {4, 51, 53, 1, "blip"},   // title twice, exits
        {5, 0, 0, 1, nullptr},   {6, 0, 0, 1, "impact"},                            // Tun3d, white flash
        {6, 32, 32, 1, nullptr}, {7, 0, 0, 1, nullptr},   {7, 16, 16, 1, nullptr},  // Planet
        {7, 48, 48, 1, nullptr},
        {8, 0, 0, 1, nullptr},   {9, 48, 48, 1, "glitch"},                          // Tokamak, Sirel's glitch
        {14, 0, 0, 1, "impact"},                                                     // the blast
        {14, 51, 51, 1, "blip"}, {15, 4, 60, 4, "blip"},  {16, 0, 56, 4, "blip"},   // greetings
        {17, 36, 36, 1, nullptr},                                                    // Final fades in
    };
    const int channel_total = openmpt_module_get_num_channels(mod());
    for (const Span& span : spans) {
        const int pattern = openmpt_module_get_order_pattern(mod(), span.order);
        for (int row = span.first_row; row <= span.last_row; row += span.step) {
            bool struck = false;
            for (int ch = 0; ch < channel_total && !struck; ++ch) {
                const std::string note = xm_test::command_text(mod(), pattern, row, ch, OPENMPT_MODULE_COMMAND_NOTE);
                if (note == "..." || note == "===" || note == "^^^") continue;
                if (span.voice == nullptr) {
                    struck = true;
                    continue;
                }
                const int instrument = openmpt_module_get_pattern_row_channel_command(mod(), pattern, row, ch,
                                                                                      OPENMPT_MODULE_COMMAND_INSTRUMENT);
                const char* name = openmpt_module_get_instrument_name(mod(), instrument - 1);
                struck = name != nullptr && std::string(name) == span.voice;
                openmpt_free_string(name);
            }
            EXPECT_TRUE(struck) << "order " << span.order << " row " << row << " wants "
                                << (span.voice != nullptr ? span.voice : "a note");
        }
    }
}

// Sirel cuts to black at 10:30: from there to RoomSirel at 10:32 no note
// sounds and every channel is silenced.
TEST_F(Soundtrack, FallsSilentAtTheCutToBlack) {
    const int pattern = openmpt_module_get_order_pattern(mod(), 10);
    const int channel_total = openmpt_module_get_num_channels(mod());
    for (int ch = 0; ch < channel_total; ++ch) {
        for (int row : {30, 31}) {
            const std::string note = xm_test::command_text(mod(), pattern, row, ch, OPENMPT_MODULE_COMMAND_NOTE);
            EXPECT_TRUE(note == "..." || note == "===") << "channel " << ch << " row " << row << ": " << note;
        }
    }
    // Rendered from the start (a seek would drop the notes still sounding):
    // from half a row after the cut, when releases have rung out, to just
    // before RoomSirel's first notes, the output is near silence.
    const double intro_row = speed * seconds_per_tick_beats / intro_bpm;
    const double main_row = speed * seconds_per_tick_beats / main_bpm;
    const double cut = intro_orders * rows_per_order * intro_row + (7 * rows_per_order + 30) * main_row;
    const auto from = static_cast<std::size_t>((cut + 0.5 * main_row) * render_rate);
    const auto to = static_cast<std::size_t>((cut + 1.9 * main_row) * render_rate);
    std::vector<float> buffer(2 * render_block);
    float peak = 0.0f;
    for (std::size_t done = 0; done < to;) {
        const std::size_t want = std::min(render_block, to - done);
        const std::size_t got = openmpt_module_read_interleaved_float_stereo(mod(), render_rate, want, buffer.data());
        ASSERT_EQ(got, want);
        for (std::size_t i = 0; i < got; ++i) {
            if (done + i < from) continue;
            peak = std::max({peak, std::fabs(buffer[2 * i]), std::fabs(buffer[2 * i + 1])});
        }
        done += got;
    }
    EXPECT_LT(peak, 0.01f);
}

}  // namespace
