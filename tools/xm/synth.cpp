// Oscillators, envelopes, filters and the other building blocks of the
// instrument synthesiser.
#include "tools/xm/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/convert.h"
#include "tools/xm/module.h"

namespace xm {
namespace {

constexpr float two_pi = 2.0f * std::numbers::pi_v<float>;
constexpr float pcm_full_scale = 32767.0f;
constexpr float semitones_per_octave = 12.0f;
constexpr float cents_per_semitone = 100.0f;
constexpr float finetune_steps = 128.0f;
constexpr int min_relative_note = -96;
constexpr int max_relative_note = 95;
// Note numbers count from 1 = C-0, so A-4 is 4 * 12 + 9 + 1 = 58.
constexpr int concert_a_note = 58;
constexpr float concert_a_hz = 440.0f;
// A filter cutoff is kept below this fraction of the rate: the state
// variable filter run twice per frame stays stable up to about rate / 3.
constexpr float max_cutoff_fraction = 0.3f;
constexpr float min_cutoff_hz = 10.0f;

// Correction around a discontinuity of a naive saw or square (polyBLEP).
float poly_blep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// The upper bound grows with the rate: at 44100 Hz a requested 20000 Hz becomes 13230 Hz.
float clamp_cutoff(float hz, int rate) {
    return std::clamp(hz, min_cutoff_hz, max_cutoff_fraction * static_cast<float>(rate));
}

// Curves are evaluated at the time of each frame, counted from frame 0 of the buffer being
// processed.
float seconds_at(std::size_t frame, int rate) {
    return static_cast<float>(frame) / static_cast<float>(rate);
}

// One smoothing stage: its output is the low-pass, the input minus it the
// high-pass.
void one_pole(std::span<float> signal, int rate, const Curve& cutoff_hz, bool high) {
    // The state starts at 0 on every call, so the output rises from silence. The cutoff is read
    // again on every frame, so a moving curve sweeps the filter. For example, 1000 Hz at 44100 Hz
    // gives a = 1 - exp(-0.1425) ≈ 0.133 per frame.
    float state = 0.0f;
    for (std::size_t i = 0; i < signal.size(); ++i) {
        const float fc = clamp_cutoff(cutoff_hz(seconds_at(i, rate)), rate);
        const float a = 1.0f - std::exp(-two_pi * fc / static_cast<float>(rate));
        state += a * (signal[i] - state);
        signal[i] = high ? signal[i] - state : state;
    }
}

}  // namespace

// Shifts of 13, 17 and 5. A state that is not zero never becomes zero, and the constructor maps
// seed 0 to 1.
std::uint32_t Noise::next_u32() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return m_state;
}

float Noise::next_unit() {
    // Only the top 24 bits are kept, which a float holds exactly, so the result runs from 0 to 1 -
    // 2^-24 and never reaches 1.
    constexpr float scale = 1.0f / 16777216.0f;  // 2^-24
    return static_cast<float>(next_u32() >> 8) * scale;
}

float Noise::next_bipolar() { return next_unit() * 2.0f - 1.0f; }

Signal oscillator(const OscillatorSettings& settings, std::size_t frames, int rate, const Curve& hz) {
    Signal out(frames);
    Noise noise(settings.seed);
    // The phase is accumulated in double so a looped tone of a few seconds
    // ends its last period where its first began.
    double phase_acc = settings.phase - std::floor(settings.phase);
    for (std::size_t i = 0; i < frames; ++i) {
        // Clamping the per-frame step to 0 .. 0.5 caps the pitch at half the rate and freezes the
        // phase for negative frequencies. Because the step never exceeds 0.5, the single
        // subtraction below keeps the phase in [0, 1).
        const double step = std::clamp(static_cast<double>(hz(seconds_at(i, rate))) / rate, 0.0, 0.5);
        const auto phase = static_cast<float>(phase_acc);
        const auto dt = static_cast<float>(step);
        float v = 0.0f;
        switch (settings.wave) {
            case Wave::Sine: v = std::sin(two_pi * phase); break;
            case Wave::Saw: v = 2.0f * phase - 1.0f - poly_blep(phase, dt); break;
            case Wave::Square: {
                // Keeps both edges inside the period. The falling edge at pw gets its own
                // correction, computed on the phase shifted so that the edge sits at 0, and it is
                // subtracted because the edge steps down.
                const float pw = std::clamp(settings.pulse_width, 0.01f, 0.99f);
                v = phase < pw ? 1.0f : -1.0f;
                v += poly_blep(phase, dt);
                float falling = phase - pw;
                if (falling < 0.0f) falling += 1.0f;
                v -= poly_blep(falling, dt);
                break;
            }
            case Wave::Triangle: v = 1.0f - 4.0f * std::fabs(phase - 0.5f); break;
            // Noise ignores the frequency curve and the phase, and draws from the generator seeded
            // with settings.seed.
            case Wave::Noise: v = noise.next_bipolar(); break;
        }
        out[i] = v;
        phase_acc += step;
        if (phase_acc >= 1.0) phase_acc -= 1.0;
    }
    return out;
}

Signal unison(Wave wave, std::size_t frames, int rate, float hz, int voices, float detune_cents,
              std::uint32_t seed, std::size_t loop_frames) {
    Signal out(frames, 0.0f);
    // Fewer than one voice gives silence of the requested length.
    if (voices < 1) return out;
    Noise phases(seed);
    // For example, four voices are each mixed at 0.5.
    const float gain = 1.0f / std::sqrt(static_cast<float>(voices));
    for (int v = 0; v < voices; ++v) {
        // Spread runs evenly from -0.5 to +0.5. With three voices and 20 cents of detune, the
        // voices sit at -10, 0 and +10 cents around hz.
        const float spread = voices == 1 ? 0.0f
                                         : (static_cast<float>(v) / static_cast<float>(voices - 1) - 0.5f);
        float voice_hz = hz * std::exp2(spread * detune_cents / (cents_per_semitone * semitones_per_octave));
        if (loop_frames > 0) voice_hz = snap_to_loop(voice_hz, loop_frames, rate);
        OscillatorSettings settings;
        settings.wave = wave;
        // All voices draw their start phases in turn from one generator, so the seed and the voice
        // count together fix every phase.
        settings.phase = phases.next_unit();
        mix_into(out, oscillator(settings, frames, rate, constant(voice_hz)), gain);
    }
    return out;
}

// For example, 55.3 Hz over a one-second loop rounds to 55 periods and becomes 55 Hz. At least one
// period is kept.
float snap_to_loop(float hz, std::size_t loop_frames, int rate) {
    const float loop_seconds = seconds_at(loop_frames, rate);
    const float periods = std::max(1.0f, std::round(hz * loop_seconds));
    return periods / loop_seconds;
}

Curve constant(float value) {
    return [value](float) { return value; };
}

// After tau seconds about 63% of the way from start to end is covered.
Curve exp_glide(float start, float end, float tau) {
    return [=](float t) { return end + (start - end) * std::exp(-t / tau); };
}

Curve ramp(float start, float end, float seconds) {
    return [=](float t) {
        if (t >= seconds) return end;
        return start + (end - start) * (t / seconds);
    };
}

// A release starts from the lower of the current level and sustain. For example, with sustain 0.5,
// release_at 1 and release 0.5, t = 1.25 gives 0.5 * 0.5 = 0.25. A release of 0 cuts straight to
// silence.
Curve adsr(float attack, float decay, float sustain, float release_at, float release) {
    return [=](float t) {
        float level;
        if (t < attack) {
            level = t / attack;
        } else if (t < attack + decay) {
            level = 1.0f + (sustain - 1.0f) * ((t - attack) / decay);
        } else {
            level = sustain;
        }
        if (t >= release_at) {
            const float held = std::min(level, sustain);
            level = release > 0.0f ? std::max(0.0f, held * (1.0f - (t - release_at) / release)) : 0.0f;
        }
        return level;
    };
}

// At t = attack both branches give 1, so the curve has no jump.
Curve percussive(float attack, float tau) {
    return [=](float t) {
        if (t < attack) return t / attack;
        return std::exp(-(t - attack) / tau);
    };
}

void apply_gain(std::span<float> signal, int rate, const Curve& gain) {
    for (std::size_t i = 0; i < signal.size(); ++i) signal[i] *= gain(seconds_at(i, rate));
}

void lowpass_1pole(std::span<float> signal, int rate, const Curve& cutoff_hz) {
    one_pole(signal, rate, cutoff_hz, false);
}

void highpass_1pole(std::span<float> signal, int rate, const Curve& cutoff_hz) {
    one_pole(signal, rate, cutoff_hz, true);
}

void svf(std::span<float> signal, int rate, FilterMode mode, const Curve& cutoff_hz, float resonance) {
    constexpr int oversample = 2;
    // Resonance is clamped to 0.97, which keeps the damping at 0.06 or more so it never reaches
    // zero.
    const float damping = 2.0f * (1.0f - std::clamp(resonance, 0.0f, 0.97f));
    float low = 0.0f;
    float band = 0.0f;
    for (std::size_t i = 0; i < signal.size(); ++i) {
        const float fc = clamp_cutoff(cutoff_hz(seconds_at(i, rate)), rate);
        // The coefficient is taken at twice the rate because each frame is fed through twice. For
        // example, 1000 Hz at 44100 Hz gives f = 2 sin(π * 1000 / 88200) ≈ 0.071.
        const float f = 2.0f * std::sin(std::numbers::pi_v<float> * fc / static_cast<float>(rate * oversample));
        float high = 0.0f;
        for (int pass = 0; pass < oversample; ++pass) {
            low += f * band;
            high = signal[i] - low - damping * band;
            band += f * high;
        }
        switch (mode) {
            case FilterMode::LowPass: signal[i] = low; break;
            case FilterMode::BandPass: signal[i] = band; break;
            case FilterMode::HighPass: signal[i] = high; break;
        }
    }
}

void saturate(std::span<float> signal, float drive) {
    if (drive <= 0.0f) return;
    // Dividing by tanh(drive) maps an input of 1 to 1. With drive 2, an input of 0.5 becomes
    // tanh(1) / tanh(2) ≈ 0.79.
    const float norm = 1.0f / std::tanh(drive);
    for (float& v : signal) v = std::tanh(drive * v) * norm;
}

void crush(std::span<float> signal, int hold, int bits) {
    const int step = std::max(1, hold);
    // With bits 4 there are 8 levels per polarity, so values snap to multiples of 1/8. With hold
    // 3, frames 0, 3, 6 … are kept and repeated.
    const float levels = std::exp2(static_cast<float>(std::clamp(bits, 1, 16) - 1));
    float held = 0.0f;
    for (std::size_t i = 0; i < signal.size(); ++i) {
        if (i % static_cast<std::size_t>(step) == 0) held = std::round(signal[i] * levels) / levels;
        signal[i] = held;
    }
}

void echo(std::span<float> signal, int rate, float seconds, float feedback) {
    // The delay is at least one frame. Because the loop runs forward, a delayed frame already
    // carries earlier echoes: an impulse with feedback 0.5 repeats at 0.5, 0.25 and so on. A
    // signal shorter than the delay is left unchanged.
    const auto delay = static_cast<std::size_t>(std::max(1, core::to_int_nearest(seconds * static_cast<float>(rate))));
    for (std::size_t i = delay; i < signal.size(); ++i) signal[i] += feedback * signal[i - delay];
}

void mix_into(Signal& dst, std::span<const float> src, float gain, std::size_t offset) {
    if (dst.size() < offset + src.size()) dst.resize(offset + src.size(), 0.0f);
    for (std::size_t i = 0; i < src.size(); ++i) dst[offset + i] += gain * src[i];
}

void crossfade_loop(std::span<float> signal, std::size_t loop_start, std::size_t loop_end, std::size_t fade) {
    if (loop_end > signal.size() || loop_start >= loop_end) return;
    // Capping the fade at loop_start keeps loop_start - fade + i at or above 0, and capping it at
    // the loop length keeps the blend inside the loop. For example, loop 1000 .. 5000 with fade
    // 200 blends frames 4800 .. 4999 toward frames 800 .. 999.
    fade = std::min({fade, loop_start, loop_end - loop_start});
    for (std::size_t i = 0; i < fade; ++i) {
        // Equal-power blend: the two ends are unrelated material.
        const float x = (static_cast<float>(i) + 0.5f) / static_cast<float>(fade);
        const float to_start = std::sin(0.5f * std::numbers::pi_v<float> * x);
        const float keep = std::cos(0.5f * std::numbers::pi_v<float> * x);
        const std::size_t at = loop_end - fade + i;
        signal[at] = keep * signal[at] + to_start * signal[loop_start - fade + i];
    }
}

void fade_edges(std::span<float> signal, int rate, float fade_in_seconds, float fade_out_seconds) {
    // Lengths are truncated to whole frames and capped at the buffer size. The first frame and the
    // last frame both become 0, and longer fades than half the buffer overlap.
    const auto in = std::min(signal.size(), static_cast<std::size_t>(fade_in_seconds * static_cast<float>(rate)));
    const auto out = std::min(signal.size(), static_cast<std::size_t>(fade_out_seconds * static_cast<float>(rate)));
    for (std::size_t i = 0; i < in; ++i) signal[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (std::size_t i = 0; i < out; ++i)
        signal[signal.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

std::vector<std::int16_t> to_pcm16(std::span<const float> signal, float peak) {
    float loudest = 0.0f;
    for (float v : signal) loudest = std::max(loudest, std::fabs(v));
    std::vector<std::int16_t> out(signal.size(), 0);
    if (loudest <= 0.0f) return out;
    // The peak is clamped to 0 .. 1 before scaling. The clamp to ±32767 keeps the frames
    // symmetric, so -32768 is never produced.
    const float scale = std::clamp(peak, 0.0f, 1.0f) * pcm_full_scale / loudest;
    for (std::size_t i = 0; i < signal.size(); ++i) {
        const int v = core::to_int_nearest(signal[i] * scale);
        out[i] = static_cast<std::int16_t>(std::clamp(v, -32767, 32767));
    }
    return out;
}

Tuning tuning_for(int rate, float hz) {
    // For a sample at 44100 Hz whose fundamental is note_hz(49), this gives 12 log2(44100 / 8363)
    // ≈ 28.78 semitones. That is relative note 29 with a finetune of about -28.
    const double semitones = static_cast<double>(semitones_per_octave) *
                             std::log2(static_cast<double>(note_hz(reference_note)) * rate /
                                       (static_cast<double>(hz) * reference_rate));
    int relative = core::to_int_nearest(semitones);
    int fine = core::to_int_nearest((semitones - relative) * finetune_steps);
    if (fine > 127) {  // 0.5 rounded up in both places
        fine -= static_cast<int>(finetune_steps);
        ++relative;
    }
    Tuning t;
    // Both values are clamped into the ranges the sample fields store.
    t.relative_note = static_cast<std::int8_t>(std::clamp(relative, min_relative_note, max_relative_note));
    t.finetune = static_cast<std::int8_t>(std::clamp(fine, -128, 127));
    return t;
}

// For example, note 49 (C-4) gives 440 * 2^(-9/12) ≈ 261.63 Hz.
float note_hz(int note) {
    return concert_a_hz * std::exp2(static_cast<float>(note - concert_a_note) / semitones_per_octave);
}

}  // namespace xm
