// The instrument bank: every voice builds, fits the format, is the same on
// every build, and its loop (where it has one) joins without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tools/xm/instruments.h"
#include "tools/xm/writer.h"

namespace {

TEST(Instruments, EveryVoiceIsAValidInstrument) {
    xm::Module m;
    m.name = "bank";
    m.patterns.emplace_back(1, m.channels);
    m.orders = {0};
    for (xm::Voice v : xm::all_voices) {
        const xm::Instrument ins = xm::make_instrument(v);
        SCOPED_TRACE(ins.name);
        EXPECT_EQ(ins.name, xm::voice_name(v));
        ASSERT_EQ(ins.samples.size(), 1u);
        const auto& data = ins.samples[0].data;
        ASSERT_FALSE(data.empty());
        const auto peak = std::max_element(data.begin(), data.end(),
                                           [](std::int16_t a, std::int16_t b) { return std::abs(a) < std::abs(b); });
        EXPECT_GT(std::abs(*peak), 16000);  // rendered near full scale, mixed down by volume
        m.instruments.push_back(ins);
    }
    const auto st = xm::validate(m);
    EXPECT_TRUE(st.ok()) << (st.ok() ? "" : st.error());
}

TEST(Instruments, SameVoiceGivesSameSamples) {
    for (xm::Voice v : {xm::Voice::Snare, xm::Voice::Pad, xm::Voice::Glitch, xm::Voice::Crackle}) {
        EXPECT_EQ(xm::make_instrument(v).samples[0].data, xm::make_instrument(v).samples[0].data)
            << xm::voice_name(v);
    }
}

// Jumping from the loop's last frame back to its first must be no bigger a
// step than the steps inside the loop.
TEST(Instruments, LoopsJoinWithoutAClick) {
    int looped = 0;
    for (xm::Voice v : xm::all_voices) {
        const xm::Instrument ins = xm::make_instrument(v);
        const xm::Sample& s = ins.samples[0];
        if (s.loop == xm::LoopType::None) continue;
        SCOPED_TRACE(ins.name);
        ++looped;
        // A looped voice has a held envelope so key off can end it.
        EXPECT_TRUE(ins.volume_envelope.enabled);
        EXPECT_TRUE(ins.volume_envelope.sustain.has_value());
        const std::size_t start = s.loop_start;
        const std::size_t end = start + s.loop_length;
        int largest_step = 0;
        for (std::size_t i = start + 1; i < end; ++i)
            largest_step = std::max(largest_step, std::abs(s.data[i] - s.data[i - 1]));
        const int seam = std::abs(s.data[start] - s.data[end - 1]);
        EXPECT_LE(seam, largest_step);
    }
    EXPECT_GE(looped, 4);  // bass, growl bass, pad, lead
}

}  // namespace
