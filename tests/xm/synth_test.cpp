// The synthesiser's building blocks: pitch, determinism, filters, seamless
// loops, tuning and the 16-bit conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tools/xm/module.h"
#include "tools/xm/synth.h"

namespace {

constexpr int rate = 44100;

int zero_crossings(const xm::Signal& s) {
    int n = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        if ((s[i - 1] < 0.0f) != (s[i] < 0.0f)) ++n;
    }
    return n;
}

float rms(std::span<const float> s) {
    double sum = 0.0;
    for (float v : s) sum += static_cast<double>(v) * v;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

TEST(Synth, OscillatorsRunAtTheirFrequency) {
    struct Case {
        xm::Wave wave;
        float hz;
    };
    const Case cases[] = {
        {xm::Wave::Sine, 441.0f}, {xm::Wave::Saw, 441.0f},   {xm::Wave::Square, 441.0f},
        {xm::Wave::Triangle, 441.0f}, {xm::Wave::Sine, 55.0f}, {xm::Wave::Square, 3000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.wave));
        const xm::Signal s = xm::oscillator({.wave = c.wave, .phase = 0.25f}, rate, rate, xm::constant(c.hz));
        // Two crossings per period over one second.
        EXPECT_NEAR(zero_crossings(s), 2.0f * c.hz, 2.0f);
        const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
        EXPECT_GT(*hi, 0.9f);
        EXPECT_LT(*lo, -0.9f);
        EXPECT_LT(*hi, 1.2f);  // polyBLEP may overshoot a little, never wildly
    }
}

TEST(Synth, FrequencyCurveIsFollowed) {
    // A sweep from 100 to 300 Hz crosses zero about 2 * 200 times a second.
    const xm::Signal s = xm::oscillator({xm::Wave::Sine}, rate, rate, xm::ramp(100.0f, 300.0f, 1.0f));
    EXPECT_NEAR(zero_crossings(s), 400, 3);
}

TEST(Synth, NoiseDependsOnlyOnItsSeed) {
    xm::Noise a(1234), b(1234), c(4321);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const float va = a.next_bipolar();
        EXPECT_EQ(va, b.next_bipolar());
        EXPECT_GE(va, -1.0f);
        EXPECT_LE(va, 1.0f);
        differs |= va != c.next_bipolar();
    }
    EXPECT_TRUE(differs);
    xm::Noise zero(0);  // a zero state would stick at zero forever
    EXPECT_NE(zero.next_u32(), 0u);
}

TEST(Synth, FiltersPassAndStopTheRightBands) {
    struct Case {
        xm::FilterMode mode;
        float cutoff;
        float tone;
        bool passes;
    };
    const Case cases[] = {
        {xm::FilterMode::LowPass, 500.0f, 100.0f, true},   {xm::FilterMode::LowPass, 500.0f, 8000.0f, false},
        {xm::FilterMode::HighPass, 4000.0f, 100.0f, false}, {xm::FilterMode::HighPass, 4000.0f, 12000.0f, true},
        {xm::FilterMode::BandPass, 1000.0f, 1000.0f, true}, {xm::FilterMode::BandPass, 1000.0f, 60.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " at " + std::to_string(c.tone));
        xm::Signal s = xm::oscillator({xm::Wave::Sine}, rate / 2, rate, xm::constant(c.tone));
        const float before = rms(s);
        xm::svf(s, rate, c.mode, xm::constant(c.cutoff), 0.3f);
        const float ratio = rms(std::span(s).subspan(rate / 4)) / before;  // after the filter settles
        if (c.passes) {
            EXPECT_GT(ratio, 0.5f);
        } else {
            EXPECT_LT(ratio, 0.1f);
        }
    }
    // The one-pole pair as well.
    xm::Signal low = xm::oscillator({xm::Wave::Sine}, rate / 2, rate, xm::constant(10000.0f));
    xm::lowpass_1pole(low, rate, xm::constant(200.0f));
    EXPECT_LT(rms(std::span(low).subspan(rate / 4)), 0.05f);
    xm::Signal high = xm::oscillator({xm::Wave::Sine}, rate / 2, rate, xm::constant(50.0f));
    xm::highpass_1pole(high, rate, xm::constant(2000.0f));
    EXPECT_LT(rms(std::span(high).subspan(rate / 4)), 0.05f);
}

// A snapped unison repeats exactly after one loop, so the loop joins
// without a seam.
TEST(Synth, SnappedUnisonIsPeriodicOverItsLoop) {
    constexpr std::size_t loop = rate / 2;
    const xm::Signal s = xm::unison(xm::Wave::Saw, 2 * loop, rate, 261.63f, 5, 25.0f, 7, loop);
    float worst = 0.0f;
    for (std::size_t i = 0; i < loop; ++i) worst = std::max(worst, std::fabs(s[i + loop] - s[i]));
    EXPECT_LT(worst, 0.02f);
    const float snapped = xm::snap_to_loop(261.63f, loop, rate);
    EXPECT_NEAR(snapped, 262.0f, 1e-3f);  // 131 periods in half a second
}

TEST(Synth, CrossfadedLoopContinuesIntoItsStart) {
    xm::Signal s = xm::oscillator({.wave = xm::Wave::Noise, .seed = 99}, 4000, rate, xm::constant(0.0f));
    const xm::Signal before = s;
    constexpr std::size_t start = 1000, end = 3000, fade = 500;
    xm::crossfade_loop(s, start, end, fade);
    // The last frame of the loop is (almost) the frame that precedes its
    // start, and nothing outside the fade changed.
    EXPECT_NEAR(s[end - 1], before[start - 1], 0.01f);
    for (std::size_t i = 0; i < end - fade; ++i) ASSERT_EQ(s[i], before[i]);
    for (std::size_t i = end; i < s.size(); ++i) ASSERT_EQ(s[i], before[i]);
}

TEST(Synth, TuningPlaysTheRenderedPitchAtItsNote) {
    struct Case {
        int rate;
        float hz;
    };
    const Case cases[] = {{44100, 261.6256f}, {22050, 65.4064f}, {8363, 261.6256f}, {44100, 1046.5f}, {22050, 440.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz at " + std::to_string(c.hz));
        const xm::Tuning t = xm::tuning_for(c.rate, c.hz);
        // The rate C-4 plays at, times the rendered pitch's share of the
        // rate, must give the pitch of C-4.
        const double play_rate =
            xm::reference_rate * std::exp2((t.relative_note + t.finetune / 128.0) / 12.0);
        const double sounding = c.hz * play_rate / c.rate;
        const double cents = 1200.0 * std::log2(sounding / xm::note_hz(xm::reference_note));
        EXPECT_NEAR(cents, 0.0, 0.5);
    }
    EXPECT_EQ(xm::tuning_for(8363, xm::note_hz(xm::reference_note)).relative_note, 0);
    EXPECT_FLOAT_EQ(xm::note_hz(xm::note(4, 9)), 440.0f);
}

TEST(Synth, Pcm16ScalesToThePeakAndKeepsSilence) {
    const xm::Signal s = {0.0f, 0.25f, -0.5f, 0.1f};
    const auto pcm = xm::to_pcm16(s, 0.5f);
    ASSERT_EQ(pcm.size(), s.size());
    EXPECT_EQ(pcm[0], 0);
    EXPECT_EQ(pcm[2], -16384);  // the loudest frame lands on half scale
    EXPECT_EQ(pcm[1], 8192);
    const auto silent = xm::to_pcm16(xm::Signal(10, 0.0f), 0.9f);
    EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](std::int16_t v) { return v == 0; }));
    const auto full = xm::to_pcm16(xm::Signal{1.0f, -1.0f}, 2.0f);  // peak above 1 is held at full scale
    EXPECT_EQ(full[0], 32767);
    EXPECT_EQ(full[1], -32767);
}

TEST(Synth, AdsrShape) {
    const xm::Curve env = xm::adsr(0.1f, 0.1f, 0.5f, 1.0f, 0.5f);
    struct Case {
        float t;
        float level;
    };
    const Case cases[] = {{0.0f, 0.0f}, {0.05f, 0.5f}, {0.1f, 1.0f}, {0.15f, 0.75f}, {0.5f, 0.5f},
                          {1.25f, 0.25f}, {1.5f, 0.0f}, {3.0f, 0.0f}};
    for (const Case& c : cases) EXPECT_NEAR(env(c.t), c.level, 1e-4f) << "t = " << c.t;
}

}  // namespace
