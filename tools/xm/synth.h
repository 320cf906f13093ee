// Building blocks for instruments made from code: oscillators, envelopes,
// filters, unison, distortion, loop preparation and the conversion to the
// 16-bit frames a sample stores. Everything works on float buffers at a
// sample rate given by the caller, and everything random draws from a
// generator with a fixed seed, so the same call gives the same frames on
// every build.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace xm {

using Signal = std::vector<float>;
// A value that changes over time, in seconds since the sound started
// (frequency in Hz, gain, filter cutoff ...).
using Curve = std::function<float(float seconds)>;

// xorshift32: small, fast and the same everywhere.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : m_state(seed != 0 ? seed : 1) {}
    std::uint32_t next_u32();
    float next_bipolar();  // -1 .. 1
    float next_unit();     // 0 .. 1

private:
    std::uint32_t m_state;
};

enum class Wave { Sine, Saw, Square, Triangle, Noise };

struct OscillatorSettings {
    Wave wave = Wave::Sine;
    float pulse_width = 0.5f;   // Square: fraction of the period spent high
    float phase = 0.0f;         // start phase, 0 .. 1
    std::uint32_t seed = 1;     // Noise only
};

// Frames of one oscillator following a frequency curve (a constant is
// fine). Saw and square are band-limited with polyBLEP so high notes do
// not alias into noise.
Signal oscillator(const OscillatorSettings& settings, std::size_t frames, int rate, const Curve& hz);

// Several detuned copies of one wave, spread evenly over detune_cents and
// started at seeded random phases, summed and scaled by 1 / sqrt(voices).
// With loop_frames > 0 every voice is snapped to that loop (snap_to_loop).
Signal unison(Wave wave, std::size_t frames, int rate, float hz, int voices, float detune_cents,
              std::uint32_t seed, std::size_t loop_frames = 0);

// The frequency nearest to hz that completes a whole number of periods in
// loop_frames, so a loop of that length joins without a seam.
float snap_to_loop(float hz, std::size_t loop_frames, int rate);

// Curves.
Curve constant(float value);
// From start toward end with time constant tau seconds.
Curve exp_glide(float start, float end, float tau);
// Linear from start to end over seconds, then holding end.
Curve ramp(float start, float end, float seconds);
// Attack, decay to sustain, hold until release_at, then release to 0.
Curve adsr(float attack, float decay, float sustain, float release_at, float release);
// Exponential decay from 1 with time constant tau after a linear attack.
Curve percussive(float attack, float tau);

// In-place processing.
void apply_gain(std::span<float> signal, int rate, const Curve& gain);
void lowpass_1pole(std::span<float> signal, int rate, const Curve& cutoff_hz);
void highpass_1pole(std::span<float> signal, int rate, const Curve& cutoff_hz);

enum class FilterMode { LowPass, BandPass, HighPass };
// State-variable filter (Chamberlin, two passes per frame for stability at
// high cutoffs); resonance 0 .. 1.
void svf(std::span<float> signal, int rate, FilterMode mode, const Curve& cutoff_hz, float resonance);

// Soft saturation: tanh(drive * x) / tanh(drive).
void saturate(std::span<float> signal, float drive);
// Holds every nth frame and quantises to 2^bits levels: the glitch sound.
void crush(std::span<float> signal, int hold, int bits);
// A short feedback delay that thickens percussive tails.
void echo(std::span<float> signal, int rate, float seconds, float feedback);

// dst[offset + i] += gain * src[i], growing dst when src runs past its end.
void mix_into(Signal& dst, std::span<const float> src, float gain, std::size_t offset = 0);

// Blends the fade frames before loop_end with the frames before loop_start,
// so playback that jumps from loop_end back to loop_start continues the
// same material. Needs loop_start >= fade.
void crossfade_loop(std::span<float> signal, std::size_t loop_start, std::size_t loop_end, std::size_t fade);

// Short linear fades at both ends so a one-shot starts and stops without a
// click.
void fade_edges(std::span<float> signal, int rate, float fade_in_seconds, float fade_out_seconds);

// Scales so the loudest frame reaches peak (0 .. 1) of full scale and
// converts to 16-bit frames, rounding to nearest. Silence stays silence.
std::vector<std::int16_t> to_pcm16(std::span<const float> signal, float peak);

// Relative note and finetune that make a sample rendered at rate, whose
// fundamental is hz, sound at note_hz(n) when note n is played. Unpitched
// sounds pass note_hz(reference_note) and then play at their own rate on
// C-4.
struct Tuning {
    std::int8_t relative_note = 0;
    std::int8_t finetune = 0;
};
Tuning tuning_for(int rate, float hz);

// The frequency of a note number in the tuning the composer uses
// (A-4, note 58, at 440 Hz).
float note_hz(int note);

}  // namespace xm
