// Music: chunked loading, the position of what was rendered, the silent
// output, the device's heard position, and the tempo rule of a seek.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <thread>

#include "io/music.h"
#include "tools/xm/module.h"
#include "tools/xm/writer.h"

namespace {

TEST(ChunkSizes, RemainderGoesToTheLastPiece) {
    struct Case {
        std::size_t size;
        std::vector<std::size_t> pieces;
    };
    const Case cases[] = {
        {1003, {125, 125, 125, 125, 125, 125, 125, 128}},
        {5, {0, 0, 0, 0, 0, 0, 0, 5}},  // shorter than the chunk count
        {0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {16, {2, 2, 2, 2, 2, 2, 2, 2}},
    };
    for (const Case& c : cases) EXPECT_EQ(io::chunk_sizes(c.size, 8), c.pieces) << c.size;
}

// Four orders of 16 rows, speed 6, tempo 125 (one row = 0.12 s), a beep on
// every fourth row; order 2 sets tempo 150 on its first row.
std::vector<std::uint8_t> small_module() {
    xm::Module module;
    module.name = "test";
    module.channels = 2;
    module.speed = 6;
    module.tempo = 125;
    xm::Instrument beep;
    beep.name = "beep";
    xm::Sample sample;
    for (int i = 0; i < 2000; ++i) sample.data.push_back(static_cast<std::int16_t>((i / 20) % 2 ? 8000 : -8000));
    beep.samples.push_back(sample);
    module.instruments.push_back(beep);
    for (int p = 0; p < 4; ++p) {
        xm::Pattern pattern(16, 2);
        for (int row = 0; row < 16; row += 4) {
            pattern.at(row, 0).note = xm::note(4, 0);
            pattern.at(row, 0).instrument = 1;
        }
        if (p == 2) {
            pattern.at(0, 1).effect = static_cast<std::uint8_t>(xm::Effect::SetSpeedTempo);
            pattern.at(0, 1).param = 150;
        }
        module.patterns.push_back(pattern);
        module.orders.push_back(static_cast<std::uint8_t>(p));
    }
    auto bytes = xm::write(module);
    EXPECT_TRUE(bytes.ok()) << (bytes.ok() ? "" : bytes.error());
    return bytes.value();
}

class MusicTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(io::music_init(io::AudioOutput::Manual).ok()); }
    void TearDown() override { io::music_shutdown(); }

    void render_seconds(double seconds) {
        std::vector<std::int16_t> buffer(630 * 2);
        const int pieces = static_cast<int>(seconds * io::kSampleRate / 630.0 + 0.5);
        for (int i = 0; i < pieces; ++i) io::render(buffer);
    }
};

TEST_F(MusicTest, NoModuleReportsNoPosition) {
    EXPECT_EQ(io::position(), (io::MusicPosition{io::kNoPosition, io::kNoPosition}));
}

TEST_F(MusicTest, GarbageIsRefusedWithTheLoadMessage) {
    const core::Status loaded = io::load_module_data({1, 2, 3, 4}, "data/ZU_SRL.xm");
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error(), "Failed to load data/ZU_SRL.xm");
}

TEST_F(MusicTest, PositionFollowsWhatWasRendered) {
    ASSERT_TRUE(io::load_module_data(small_module(), "small").ok());
    EXPECT_EQ(io::position(), (io::MusicPosition{0, 0}));
    render_seconds(1.0);  // not playing yet: silence, no movement
    EXPECT_EQ(io::position(), (io::MusicPosition{0, 0}));

    io::play();
    render_seconds(0.9);  // 7.5 rows of 0.12 s
    EXPECT_EQ(io::position(), (io::MusicPosition{0, 7}));
    render_seconds(1.2);  // 10 more rows: 17.5 rows in
    EXPECT_EQ(io::position(), (io::MusicPosition{1, 1}));
}

TEST_F(MusicTest, SilentPlaybackAdvancesExactlyAsWithSound) {
    ASSERT_TRUE(io::load_module_data(small_module(), "small").ok());
    io::disable_sound();
    io::play();
    std::vector<std::int16_t> buffer(630 * 2, 1);
    io::render(buffer);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](std::int16_t s) { return s == 0; }));
    render_seconds(0.9);
    EXPECT_EQ(io::position().row, 7);
}

TEST_F(MusicTest, SeekFromTheFastOrderOnPlaysTheCurrentTempoAtTheFastTempo) {
    ASSERT_TRUE(io::load_module_data(small_module(), "small").ok());
    io::play();
    // Order 3 still runs at 150 from order 2's tempo command, forced to 108:
    // one row lasts 6 x 2.5 / 108 = 0.1389 s.
    io::set_position(3, 0);
    EXPECT_EQ(io::position(), (io::MusicPosition{3, 0}));
    render_seconds(1.0);
    EXPECT_EQ(io::position(), (io::MusicPosition{3, 7}));

    // Before the fast order the module's own tempo holds (125: 0.12 s a row).
    io::set_position(1, 0);
    render_seconds(0.9);
    EXPECT_EQ(io::position(), (io::MusicPosition{1, 7}));
}

TEST(SilentOutput, ConsumesTheModuleInRealTimeWithoutADevice) {
    // With sound off the audio system is not even started, though the
    // test's dummy driver would open a device.
    io::disable_sound();
    ASSERT_TRUE(io::music_init(io::AudioOutput::Device).ok());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    ASSERT_TRUE(io::load_module_data(small_module(), "small").ok());
    io::play();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    const io::MusicPosition position = io::position();
    io::music_shutdown();
    EXPECT_EQ(position.order, 0);
    EXPECT_GE(position.row, 3);  // about 5 rows in 0.6 s
}

TEST(DeviceOutput, PositionFollowsWhatTheDeviceConsumesInRealTime) {
    // SDL's dummy driver (the tests' environment) consumes its buffers at
    // the sample rate: the position moves between its callbacks too.
    io::enable_sound();
    ASSERT_TRUE(io::music_init(io::AudioOutput::Device).ok());
    const bool device = SDL_WasInit(SDL_INIT_AUDIO) != 0;
    ASSERT_TRUE(io::load_module_data(small_module(), "small").ok());
    EXPECT_EQ(io::position(), (io::MusicPosition{0, 0}));
    io::play();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    const io::MusicPosition position = io::position();
    io::music_shutdown();
    EXPECT_TRUE(device);
    EXPECT_EQ(position.order, 0);
    EXPECT_GE(position.row, 3);  // about 5 rows in 0.6 s
    EXPECT_LE(position.row, 6);
    EXPECT_EQ(io::position(), (io::MusicPosition{io::kNoPosition, io::kNoPosition}));
}

}  // namespace
