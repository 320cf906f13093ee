// Matching a recording of the demo against the sound it should hold: where
// a reference starts in it, how alike the two are, and the stretches of
// silence a starved output inserted. Used by the sync tool and the sound
// server's end-to-end test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sound_match {

// Both channels of interleaved stereo summed.
std::vector<float> mono(std::span<const std::int16_t> interleaved);

// Normalised correlation of the common length of two signals; 0 when one is silent.
double correlation(std::span<const float> a, std::span<const float> b);

// The frame of `recording` at which `reference` (its first second) best
// matches: found on every 10th frame, then refined frame by frame.
std::size_t find_start(std::span<const float> recording, std::span<const float> reference, int sample_rate);

struct Gaps {
    int count = 0;
    double longest_ms = 0.0;
    double total_ms = 0.0;
};

// Stretches of digital silence (both channels 0) of at least
// `shortest_frames` frames in interleaved stereo.
Gaps find_gaps(std::span<const std::int16_t> interleaved, std::size_t shortest_frames, int sample_rate);

}  // namespace sound_match
