// The soundtrack's instruments, each a recipe of oscillators, filters and
// envelopes. Sample rates are chosen per voice: drums and anything with air
// at 44.1 kHz, long dark sounds at 22.05 kHz to keep the module small.
#include "tools/xm/instruments.h"

#include <cmath>
#include <numbers>
#include <string>

#include "tools/xm/synth.h"

namespace xm {
namespace {

// Drums and bright voices are rendered at full_rate; the long dark voices (bass, growl bass, pad,
// riser, impact) use half_rate, so each second of them costs 22050 frames instead of 44100.
constexpr int full_rate = 44100;
constexpr int half_rate = 22050;
// Every sample is converted with this same peak, whatever its source level.
constexpr float one_shot_peak = 0.95f;
constexpr float two_pi = 2.0f * std::numbers::pi_v<float>;
// XM envelope values run 0 .. 64.
constexpr std::uint16_t env_full = 64;
// Length of the fade-in applied only to the attack span of the looped voices; at 22050 Hz it is
// about 88 frames.
constexpr float declick_seconds = 0.004f;

// Truncates toward zero. For example, 0.3 s at half_rate gives 6615 frames and 0.45 s at full_rate
// gives 19845.
std::size_t frames_for(float seconds, int rate) {
    return static_cast<std::size_t>(seconds * static_cast<float>(rate));
}

// The default, with no loop and zero start and length, is what every one-shot voice passes.
struct Loop {
    LoopType type = LoopType::None;
    std::size_t start = 0;
    std::size_t length = 0;
};

// Wraps one rendered signal as a one-sample instrument named after the voice. The relative note
// and finetune come from tuning_for, so the given hz sounds at the reference pitch. Loop offsets
// are frame counts narrowed to 32 bits.
Instrument single_sample(Voice voice, std::span<const float> signal, int rate, float hz, Loop loop = {}) {
    Instrument ins;
    ins.name = std::string(voice_name(voice));
    Sample s;
    s.name = ins.name;
    s.data = to_pcm16(signal, one_shot_peak);
    const Tuning t = tuning_for(rate, hz);
    s.relative_note = t.relative_note;
    s.finetune = t.finetune;
    s.loop = loop.type;
    s.loop_start = static_cast<std::uint32_t>(loop.start);
    s.loop_length = static_cast<std::uint32_t>(loop.length);
    ins.samples.push_back(std::move(s));
    return ins;
}

// Attack to full, decay to the sustain level, hold there until key off,
// then fall to silence over release ticks.
Envelope held_envelope(std::uint16_t attack, std::uint16_t decay, std::uint16_t sustain_level,
                       std::uint16_t release) {
    // The +1 and +2 offsets keep the tick positions strictly increasing even when attack, decay or
    // release is zero. With attack 0, the first point already sits at full volume, so the note
    // starts without a ramp. Bass's (0, 6, 50, 6) gives points (0,64), (1,64), (7,50), (14,0).
    Envelope env;
    env.enabled = true;
    env.points = {{0, attack == 0 ? env_full : std::uint16_t{0}},
                  {static_cast<std::uint16_t>(attack + 1), env_full},
                  {static_cast<std::uint16_t>(attack + 1 + decay), sustain_level},
                  {static_cast<std::uint16_t>(attack + 2 + decay + release), 0}};
    // Point index 2 is the sustain-level point, so the volume holds there until key off.
    env.sustain = 2;
    return env;
}

// Non-tonal voices are tuned as if their pitch were the reference note's frequency.
float unpitched() { return note_hz(reference_note); }

// A sine body glides from 170 to 46 Hz. A 264-frame burst of noise, high-passed at 2 kHz, is mixed
// in at 0.35 as the beater click, and the sum is saturated.
Instrument kick() {
    const std::size_t n = frames_for(0.45f, full_rate);
    Signal body = oscillator({Wave::Sine}, n, full_rate, exp_glide(170.0f, 46.0f, 0.03f));
    apply_gain(body, full_rate, percussive(0.001f, 0.17f));
    Signal click = oscillator({.wave = Wave::Noise, .seed = 0x4B1C}, frames_for(0.006f, full_rate), full_rate,
                              constant(0.0f));
    highpass_1pole(click, full_rate, constant(2000.0f));
    apply_gain(click, full_rate, percussive(0.0f, 0.0015f));
    mix_into(body, click, 0.35f);
    saturate(body, 1.8f);
    fade_edges(body, full_rate, 0.0f, 0.02f);
    return single_sample(Voice::Kick, body, full_rate, unpitched());
}

// A triangle tone gliding from 260 to 185 Hz is topped with noise band-limited between 1200 and
// 9000 Hz. The noise decays a little slower than the tone.
Instrument snare() {
    const std::size_t n = frames_for(0.35f, full_rate);
    Signal out = oscillator({Wave::Triangle}, n, full_rate, exp_glide(260.0f, 185.0f, 0.02f));
    apply_gain(out, full_rate, percussive(0.001f, 0.05f));
    Signal noise = oscillator({.wave = Wave::Noise, .seed = 0x5A4E}, n, full_rate, constant(0.0f));
    highpass_1pole(noise, full_rate, constant(1200.0f));
    lowpass_1pole(noise, full_rate, constant(9000.0f));
    apply_gain(noise, full_rate, percussive(0.001f, 0.065f));
    mix_into(out, noise, 0.8f);
    saturate(out, 1.4f);
    fade_edges(out, full_rate, 0.0f, 0.03f);
    return single_sample(Voice::Snare, out, full_rate, unpitched());
}

Instrument clap() {
    const std::size_t n = frames_for(0.45f, full_rate);
    Signal noise = oscillator({.wave = Wave::Noise, .seed = 0xC1A9}, n, full_rate, constant(0.0f));
    svf(noise, full_rate, FilterMode::BandPass, constant(1300.0f), 0.45f);
    // Three quick hand hits, then the room.
    constexpr float hits[] = {0.0f, 0.011f, 0.023f};
    constexpr float tail_start = 0.033f;
    // Before tail_start, each hit that has begun decays with a 4 ms constant, and the maximum is
    // taken so overlapping hits do not add. At t = 15 ms the first hit gives exp(-3.75) ≈ 0.02 and
    // the second exp(-1) ≈ 0.37, so the gain is 0.37. From 33 ms on, the gain restarts at 1 and
    // decays with a 110 ms constant.
    apply_gain(noise, full_rate, [&](float t) {
        float g = 0.0f;
        for (float h : hits) {
            if (t >= h && t < tail_start) g = std::max(g, std::exp(-(t - h) / 0.004f));
        }
        if (t >= tail_start) g = std::exp(-(t - tail_start) / 0.11f);
        return g;
    });
    echo(noise, full_rate, 0.029f, 0.25f);
    fade_edges(noise, full_rate, 0.0f, 0.03f);
    return single_sample(Voice::Clap, noise, full_rate, unpitched());
}

// Six detuned square waves at inharmonic ratios with noise on top: a
// metallic wash that the hats and the crash filter and shape.
Signal metal(std::size_t frames, std::uint32_t seed) {
    // Each partial is scaled by brightness, so 205.3 Hz sounds at about 328 Hz. Each square is
    // mixed at 0.3, and the noise at 0.8 over them.
    constexpr float partials[] = {205.3f, 304.4f, 369.6f, 522.7f, 540.0f, 800.0f};
    constexpr float brightness = 1.6f;
    Signal out(frames, 0.0f);
    for (float p : partials) mix_into(out, oscillator({Wave::Square}, frames, full_rate, constant(p * brightness)), 0.3f);
    Signal noise = oscillator({.wave = Wave::Noise, .seed = seed}, frames, full_rate, constant(0.0f));
    mix_into(out, noise, 0.8f);
    return out;
}

// A state-variable high-pass followed by a one-pole high-pass leaves only the top of the metallic
// wash. The length and decay constant set closed against open: 0.12 s with 22 ms, or 0.7 s with
// 220 ms.
Instrument hat(Voice voice, float seconds, float tau, std::uint32_t seed) {
    Signal out = metal(frames_for(seconds, full_rate), seed);
    svf(out, full_rate, FilterMode::HighPass, constant(7000.0f), 0.2f);
    highpass_1pole(out, full_rate, constant(6000.0f));
    apply_gain(out, full_rate, percussive(0.0005f, tau));
    fade_edges(out, full_rate, 0.0f, 0.01f);
    return single_sample(voice, out, full_rate, unpitched());
}

// The same wash is opened lower, at 3.5 kHz, and a low-pass closing from 14 to 5 kHz darkens the
// 2.4 s tail as it decays.
Instrument crash() {
    Signal out = metal(frames_for(2.4f, full_rate), 0xC2A5);
    svf(out, full_rate, FilterMode::HighPass, constant(3500.0f), 0.1f);
    lowpass_1pole(out, full_rate, exp_glide(14000.0f, 5000.0f, 0.8f));
    apply_gain(out, full_rate, percussive(0.002f, 0.7f));
    fade_edges(out, full_rate, 0.0f, 0.2f);
    return single_sample(Voice::Crash, out, full_rate, unpitched());
}

// Sustained voices are rendered as an attack followed by one loop of
// exactly whole periods, so the loop joins without a seam.
struct HeldLayout {
    // The attack frames play once and the loop frames repeat after them; total() is the sample
    // length. Both counts come from frames_for at the voice's own rate.
    std::size_t attack = 0;
    std::size_t loop = 0;
    std::size_t total() const { return attack + loop; }
};

Instrument bass() {
    const float hz = note_hz(note(2, 0));  // C-2
    const HeldLayout lay{frames_for(0.3f, half_rate), frames_for(1.0f, half_rate)};
    // Only the sine takes the snapped frequency; the sample is still tuned to the exact hz.
    const float f = snap_to_loop(hz, lay.loop, half_rate);
    Signal out = oscillator({Wave::Sine}, lay.total(), half_rate, constant(f));
    Signal saw = unison(Wave::Saw, lay.total(), half_rate, hz, 2, 8.0f, 0xBA55, lay.loop);
    // The filter closes during the attack and is still from then on.
    const float settle = static_cast<float>(lay.attack) / half_rate - 0.05f;
    // The settle time is 0.3 s minus 0.05 s, which is 0.25 s. By then the glide term is
    // 2200·exp(-0.25/0.06), about 34 Hz, so the step to a constant 380 Hz is small, and every
    // looped frame is filtered the same way.
    lowpass_1pole(saw, half_rate, [=](float t) { return t >= settle ? 380.0f : 380.0f + 2200.0f * std::exp(-t / 0.06f); });
    lowpass_1pole(saw, half_rate, constant(1200.0f));
    mix_into(out, saw, 0.9f);
    saturate(out, 1.3f);
    // The fade runs only over the first lay.attack frames, so the looped region is left exactly as
    // rendered.
    fade_edges(std::span(out).first(lay.attack), half_rate, declick_seconds, 0.0f);
    Instrument ins = single_sample(Voice::Bass, out, half_rate, hz, {LoopType::Forward, lay.attack, lay.loop});
    ins.volume_envelope = held_envelope(0, 6, 50, 6);
    // Bass and growl bass share this fadeout value; the pad uses 0x80 and the lead 0x180.
    ins.fadeout = 0x200;
    return ins;
}

Instrument growl_bass() {
    const float hz = note_hz(note(2, 0));
    const HeldLayout lay{frames_for(0.2f, half_rate), frames_for(1.0f, half_rate)};
    Signal out = unison(Wave::Saw, lay.total(), half_rate, hz, 3, 22.0f, 0x6A01, lay.loop);
    Signal sub = oscillator({Wave::Sine}, lay.total(), half_rate, constant(snap_to_loop(hz, lay.loop, half_rate)));
    mix_into(out, sub, 0.8f);
    saturate(out, 3.0f);
    // A slow wobble of the cutoff, one cycle per loop so it stays seamless.
    const float loop_seconds = static_cast<float>(lay.loop) / half_rate;
    // t counts from the start of the sample, not the loop. The sine makes two whole cycles per
    // loop_seconds, so its phase at the loop start (t = 0.2) equals its phase at the loop end (t =
    // 1.2). The cutoff swings between 450 and 1350 Hz.
    svf(out, half_rate, FilterMode::LowPass,
        [=](float t) { return 900.0f + 450.0f * std::sin(two_pi * 2.0f * t / loop_seconds); }, 0.5f);
    fade_edges(std::span(out).first(lay.attack), half_rate, declick_seconds, 0.0f);
    Instrument ins =
        single_sample(Voice::GrowlBass, out, half_rate, hz, {LoopType::Forward, lay.attack, lay.loop});
    ins.volume_envelope = held_envelope(0, 4, 56, 5);
    ins.fadeout = 0x200;
    return ins;
}

// A saw is doubled by a 30% pulse tuned 0.3% sharp for beating. The resonant low-pass snaps down
// from 7000 toward 350 Hz, which gives the pluck.
Instrument pluck() {
    const float hz = note_hz(note(4, 0));
    const std::size_t n = frames_for(1.1f, full_rate);
    Signal out = oscillator({Wave::Saw}, n, full_rate, constant(hz));
    mix_into(out, oscillator({.wave = Wave::Square, .pulse_width = 0.3f}, n, full_rate, constant(hz * 1.003f)),
             0.5f);
    svf(out, full_rate, FilterMode::LowPass, exp_glide(7000.0f, 350.0f, 0.07f), 0.35f);
    apply_gain(out, full_rate, percussive(0.002f, 0.28f));
    fade_edges(out, full_rate, 0.0f, 0.05f);
    return single_sample(Voice::Pluck, out, full_rate, hz);
}

Instrument pad() {
    const float hz = note_hz(note(4, 0));
    const HeldLayout lay{frames_for(0.1f, half_rate), frames_for(3.0f, half_rate)};
    // Seven detuned saws are mixed with two more an octave below at 0.4. Both stacks get lay.loop,
    // like the snapped oscillators of the other held voices.
    Signal out = unison(Wave::Saw, lay.total(), half_rate, hz, 7, 24.0f, 0x9AD0, lay.loop);
    mix_into(out, unison(Wave::Saw, lay.total(), half_rate, hz * 0.5f, 2, 10.0f, 0x9AD1, lay.loop), 0.4f);
    const float loop_seconds = static_cast<float>(lay.loop) / half_rate;
    // The cutoff breathes once per loop.
    const Curve cutoff = [=](float t) { return 1500.0f + 700.0f * std::sin(two_pi * t / loop_seconds); };
    // Two passes of the same one-pole filter steepen the slope. The cutoff moves between 800 and
    // 2200 Hz in one sine cycle per 3 s loop, so it matches at both loop ends.
    lowpass_1pole(out, half_rate, cutoff);
    lowpass_1pole(out, half_rate, cutoff);
    highpass_1pole(out, half_rate, constant(90.0f));
    Instrument ins = single_sample(Voice::Pad, out, half_rate, hz, {LoopType::Forward, lay.attack, lay.loop});
    // The envelope points come out as (0,0), (29,64), (49,52), (90,0): a slow swell and a long
    // release.
    ins.volume_envelope = held_envelope(28, 20, 52, 40);
    ins.fadeout = 0x80;
    return ins;
}

Instrument lead() {
    const float hz = note_hz(note(4, 0));
    // The lead is looped at full_rate: 2205 attack frames and 22050 loop frames.
    const HeldLayout lay{frames_for(0.05f, full_rate), frames_for(0.5f, full_rate)};
    Signal out = unison(Wave::Saw, lay.total(), full_rate, hz, 3, 14.0f, 0x1EAD, lay.loop);
    OscillatorSettings square{.wave = Wave::Square, .pulse_width = 0.5f};
    // A square an octave below is snapped to the loop so its periods close at the loop end.
    mix_into(out, oscillator(square, lay.total(), full_rate, constant(snap_to_loop(hz * 0.5f, lay.loop, full_rate))),
             0.35f);
    svf(out, full_rate, FilterMode::LowPass, constant(3200.0f), 0.25f);
    saturate(out, 1.2f);
    fade_edges(std::span(out).first(lay.attack), full_rate, declick_seconds, 0.0f);
    Instrument ins = single_sample(Voice::Lead, out, full_rate, hz, {LoopType::Forward, lay.attack, lay.loop});
    // The envelope points come out as (0,0), (2,64), (12,44), (21,0).
    ins.volume_envelope = held_envelope(1, 10, 44, 8);
    ins.fadeout = 0x180;
    ins.vibrato_sweep = 40;
    ins.vibrato_depth = 4;
    ins.vibrato_rate = 12;
    return ins;
}

Instrument bell() {
    const float hz = note_hz(note(5, 0));
    const std::size_t n = frames_for(2.4f, full_rate);
    Signal out(n);
    const Curve index = exp_glide(3.5f, 0.4f, 0.35f);
    constexpr float ratio = 3.5f;
    // The bell is built with two-operator FM computed per frame: a carrier at C-5 and a modulator
    // at 3.5 times it. The modulation index falls from 3.5 toward 0.4, so the strike is bright and
    // the tail nearly pure.
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / full_rate;
        out[i] = std::sin(two_pi * hz * t + index(t) * std::sin(two_pi * hz * ratio * t));
    }
    apply_gain(out, full_rate, percussive(0.002f, 0.6f));
    fade_edges(out, full_rate, 0.0f, 0.1f);
    return single_sample(Voice::Bell, out, full_rate, hz);
}

Instrument riser() {
    constexpr float seconds = riser_seconds;
    const std::size_t n = frames_for(seconds, half_rate);
    Signal out = oscillator({.wave = Wave::Noise, .seed = 0x7153}, n, half_rate, constant(0.0f));
    // The band-pass centre rises exponentially from 300 to 7000 Hz over the riser's length;
    // halfway through it is about 1450 Hz.
    const Curve sweep = [](float t) { return 300.0f * std::pow(7000.0f / 300.0f, t / seconds); };
    svf(out, half_rate, FilterMode::BandPass, sweep, 0.6f);
    // The saw climbs two octaves, from 110 to 440 Hz, over the same span. It is low-passed by the
    // same sweep.
    Signal tone = oscillator({Wave::Saw}, n, half_rate, [](float t) { return 110.0f * std::exp2(2.0f * t / seconds); });
    lowpass_1pole(tone, half_rate, sweep);
    mix_into(out, tone, 0.25f);
    // The gain rises with the square of elapsed time, so halfway through the level is only 0.25.
    apply_gain(out, half_rate, [](float t) {
        const float x = t / seconds;
        return x * x;
    });
    fade_edges(out, half_rate, 0.0f, 0.03f);
    Instrument ins = single_sample(Voice::Riser, out, half_rate, unpitched());
    // The sweep travels from left to right as it rises (about four seconds
    // of ticks at the main tempo).
    ins.panning_envelope.enabled = true;
    // Pan moves from 12 to 52 over 170 envelope ticks.
    ins.panning_envelope.points = {{0, 12}, {170, 52}};
    return ins;
}

Instrument impact() {
    const std::size_t n = frames_for(3.0f, half_rate);
    // A sine gliding from 95 to 27 Hz carries the low thump. Noise with a closing low-pass is
    // mixed on top at 1.2 before saturation.
    Signal out = oscillator({Wave::Sine}, n, half_rate, exp_glide(95.0f, 27.0f, 0.45f));
    apply_gain(out, half_rate, percussive(0.002f, 0.9f));
    Signal boom = oscillator({.wave = Wave::Noise, .seed = 0x1A9C}, n, half_rate, constant(0.0f));
    lowpass_1pole(boom, half_rate, exp_glide(3000.0f, 150.0f, 0.25f));
    lowpass_1pole(boom, half_rate, constant(1800.0f));
    apply_gain(boom, half_rate, percussive(0.001f, 0.45f));
    mix_into(out, boom, 1.2f);
    saturate(out, 1.6f);
    fade_edges(out, half_rate, 0.0f, 0.3f);
    return single_sample(Voice::Impact, out, half_rate, unpitched());
}

Instrument blip() {
    const float hz = note_hz(note(6, 0));  // C-6
    const std::size_t n = frames_for(0.16f, full_rate);
    // The pitch starts 2% sharp and settles on C-6 within about 10 ms. A triangle an octave up
    // adds edge.
    Signal out = oscillator({Wave::Sine}, n, full_rate, exp_glide(hz * 1.02f, hz, 0.01f));
    mix_into(out, oscillator({Wave::Triangle}, n, full_rate, constant(hz * 2.0f)), 0.25f);
    apply_gain(out, full_rate, percussive(0.001f, 0.035f));
    fade_edges(out, full_rate, 0.0f, 0.02f);
    return single_sample(Voice::Blip, out, full_rate, hz);
}

Instrument glitch() {
    const std::size_t n = frames_for(0.5f, full_rate);
    // The step is 793 frames, so the 22050 frames hold 27 full steps and a last one of 639.
    const std::size_t step = frames_for(0.018f, full_rate);
    Noise pick(0x611C);
    Signal out(n);
    // Sample-and-hold pitch jumps, each step either sounding or gated off.
    std::size_t at = 0;
    while (at < n) {
        const std::size_t len = std::min(step, n - at);
        // Both random draws happen on every step, whether or not it sounds. The pitch is drawn as
        // 120 Hz times two to the power of five times the unit draw.
        const float hz = 120.0f * std::exp2(pick.next_unit() * 5.0f);
        const bool on = pick.next_unit() < 0.7f;
        Signal piece = oscillator({.wave = Wave::Square, .pulse_width = 0.25f}, len, full_rate, constant(hz));
        // Steps that are gated off keep the value out was created with. Each sounding piece starts
        // its own square from scratch, so its phase jumps at every step.
        if (on) std::copy(piece.begin(), piece.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
        at += len;
    }
    crush(out, 6, 4);
    lowpass_1pole(out, full_rate, constant(9000.0f));
    fade_edges(out, full_rate, 0.002f, 0.03f);
    return single_sample(Voice::Glitch, out, full_rate, unpitched());
}

Instrument crackle() {
    const std::size_t n = frames_for(0.9f, full_rate);
    Noise pick(0xC8AC);
    Signal sparks(n, 0.0f);
    // Sparse discharges, denser at the start, each a sharp impulse.
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / full_rate;
        // The spark probability starts at 0.02 per frame and falls by e every 0.35 s; by 0.9 s it
        // is about 0.0015. The bipolar value is drawn only when a spark fires, so the sequence of
        // draws depends on earlier outcomes.
        const float density = 0.02f * std::exp(-t / 0.35f);
        if (pick.next_unit() < density) sparks[i] = pick.next_bipolar();
    }
    Signal out = sparks;
    svf(out, full_rate, FilterMode::BandPass, constant(3200.0f), 0.7f);
    // The raw impulses are added back at half level over their 3.2 kHz band-passed copy.
    mix_into(out, sparks, 0.5f);
    Signal buzz = oscillator({Wave::Saw}, n, full_rate, constant(98.0f));
    apply_gain(buzz, full_rate, [&](float t) { return 0.5f * std::exp(-t / 0.25f); });
    mix_into(out, buzz, 0.4f);
    saturate(out, 2.0f);
    fade_edges(out, full_rate, 0.0f, 0.05f);
    Instrument ins = single_sample(Voice::Crackle, out, full_rate, unpitched());
    // Discharges jump around the stereo field.
    ins.panning_envelope.enabled = true;
    // Pan jumps to a new position every two ticks, alternating between left and right of centre.
    ins.panning_envelope.points = {{0, 20}, {2, 50}, {4, 12}, {6, 44}, {8, 26}, {10, 56}, {12, 32}};
    return ins;
}

}  // namespace

// The returned text becomes both the instrument and the sample name. "?" is returned only for a
// value outside the listed voices.
std::string_view voice_name(Voice voice) {
    switch (voice) {
        case Voice::Kick: return "kick";
        case Voice::Snare: return "snare";
        case Voice::Clap: return "clap";
        case Voice::ClosedHat: return "closed hat";
        case Voice::OpenHat: return "open hat";
        case Voice::Crash: return "crash";
        case Voice::Bass: return "deep bass";
        case Voice::GrowlBass: return "growl bass";
        case Voice::Pluck: return "pluck";
        case Voice::Pad: return "warm pad";
        case Voice::Lead: return "lead";
        case Voice::Bell: return "bell";
        case Voice::Riser: return "riser";
        case Voice::Impact: return "impact";
        case Voice::Blip: return "blip";
        case Voice::Glitch: return "glitch";
        case Voice::Crackle: return "crackle";
    }
    return "?";
}

// Each voice maps to its builder. The two hats share one builder and differ in length, decay and
// noise seed. Unlisted values yield an empty Instrument.
Instrument make_instrument(Voice voice) {
    switch (voice) {
        case Voice::Kick: return kick();
        case Voice::Snare: return snare();
        case Voice::Clap: return clap();
        case Voice::ClosedHat: return hat(Voice::ClosedHat, 0.12f, 0.022f, 0x4A7C);
        case Voice::OpenHat: return hat(Voice::OpenHat, 0.7f, 0.22f, 0x4A70);
        case Voice::Crash: return crash();
        case Voice::Bass: return bass();
        case Voice::GrowlBass: return growl_bass();
        case Voice::Pluck: return pluck();
        case Voice::Pad: return pad();
        case Voice::Lead: return lead();
        case Voice::Bell: return bell();
        case Voice::Riser: return riser();
        case Voice::Impact: return impact();
        case Voice::Blip: return blip();
        case Voice::Glitch: return glitch();
        case Voice::Crackle: return crackle();
    }
    return {};
}

}  // namespace xm
