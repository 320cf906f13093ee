// Music playback: the soundtrack module, decoded by libopenmpt and played
// through an SDL audio device. The module is also the demo's clock: the
// sequencer reads its position (order, row) twice per frame.
//
// The device callback renders and the main thread reads: the position is
// that of what is being heard now, told by the time since the device asked
// for each buffer (see music_timeline.h). With the sound switch off the
// output is silent and the position advances exactly as with sound.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "core/result.h"  // core::Status

namespace io {

constexpr int kSampleRate = 44100;
// The device buffer (46 ms): what one callback renders. Pictures stay on
// the beat because the position moves within it.
constexpr int kDeviceFrames = 2048;
constexpr std::uint16_t kNoPosition = 0xFFFF;
// The player's gain over libopenmpt's default: the soundtrack is mixed with
// headroom for its transients, and this brings it to a demo's loudness
// while its loudest peak stays below full scale.
constexpr int kMasterGainMillibel = 400;
// From this order on the soundtrack plays at this tempo; a seek there forces it.
constexpr int kFastOrder = 3;
constexpr double kFastTempo = 108.0;

struct MusicPosition {
    std::uint16_t order = kNoPosition;
    std::uint16_t row = kNoPosition;
    bool operator==(const MusicPosition&) const = default;
};

enum class AudioOutput {
    Device,  // an SDL audio device; with sound off, a silent real-time thread and no device
    Manual,  // nothing plays: the caller renders (capture, tests)
};

// Sizes of the pieces a file of `size` bytes is read in: size / chunks
// each, the remainder added to the last.
std::vector<std::size_t> chunk_sizes(std::size_t size, int chunks);

void disable_sound();
// Turns the sound back on before the next music_init (a test after one
// that ran silent).
void enable_sound();
bool sound_enabled();

// Checks libopenmpt's API version and opens the output. Fails with
// "An incorrect version of libopenmpt was loaded", or with
// "Failed to initialize audio output device" and a second line on -nosound.
[[nodiscard]] core::Status music_init(AudioOutput output);

// Reads the module from the pack in `chunks` pieces, calling `step` after
// each, and creates it (it plays once, no loop). Fails with
// "Failed to load <name>" when it is missing or not a module.
[[nodiscard]] core::Status load_module(const char* name, int chunks, const std::function<void()>& step);
// Creates the module from bytes already in memory.
[[nodiscard]] core::Status load_module_data(std::vector<std::uint8_t> data, const char* name);

// Starts or continues playback from the current position.
void play();
// Holds playback where it is: the output is silent and the position stays
// until play.
void pause();
bool playing();
// The module has played to its end (it plays once): true from the first
// render that ran out, until the next load or seek.
bool ended();
// What is being heard; kNoPosition twice before a module is loaded.
MusicPosition position();
// Jumps to (order, row). From kFastOrder on, the tempo found there plays as
// kFastTempo until the module's next tempo change.
void set_position(int order, int row);

// Seconds of music played up to the present position (a seek counts the
// time up to where it jumped); 0 before a module is loaded.
double position_seconds();
// The module's length in seconds as the audio library estimates it, played
// from its start at its own tempo; 0 before a module is loaded.
double module_seconds();
// Seconds from the module's start to (order, row), from a scratch copy of
// the module, so playback is not disturbed; a negative value when there is
// no module or no such position.
double seconds_at(int order, int row);

// Sets the module back to the state it was loaded in, at its start: what
// follows plays sample for sample as the first time. Playing or paused
// stays as it was.
void rewind();
// Renders the next frames on the caller's thread and drops them, playing
// or paused, so the position moves exactly as a manual render moves it.
void advance(std::size_t frames);
// The position after each step of `frames_per_step` frames from the
// module's start (entry 0 is the start itself), until the module ends: a
// full run's positions on its picture grid. Made from a scratch copy of
// the module, so playback is not disturbed; empty without a module.
std::vector<MusicPosition> position_grid(std::size_t frames_per_step);

// Manual output: renders the next frames (interleaved stereo) on the
// caller's thread; silence before play. Returns the frames rendered by the
// module (the rest of the buffer is silence).
std::size_t render(std::span<std::int16_t> interleaved);

void music_shutdown();

}  // namespace io
