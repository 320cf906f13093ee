// The maths start-up and the two 8192-step sine tables: one of float
// (sin, cos) pairs and one of 16.16 fixed-point pairs, which replace sin and
// cos in per-frame and per-pixel code.
//
// Entry i stands for the angle i * 2pi / 8192. Every index is reduced to its
// low 13 bits before use, so 8192 reads entry 0 and -1 reads entry 8191.
#pragma once

#include <cstdint>

namespace gfx3d {

inline constexpr int kSineSteps = 8192;
inline constexpr int kSineIndexMask = kSineSteps - 1;

struct SinCos {
    float sin = 0.0f;
    float cos = 0.0f;
};

struct FixedSinCos {
    std::int32_t sin = 0;  // floor(sin a * 65536)
    std::int32_t cos = 0;  // floor(cos a * 65536)
};

// Switches the process's float-to-integer conversions to truncation and fills
// both tables, each value rounded toward zero as the demo's tuning expects
// (fixed entry 2048 is (65535, -1), not (65536, -1)). Call once at start-up,
// before any effect loads. The environment's rounding mode is neither read
// nor changed: the truncation is done in software, so every build and
// every caller gets the same tables.
void maths_init();

// Frees both tables. Lookups are invalid until the next maths_init.
void maths_shutdown();

// The float table's entry at step & 8191. Stops the program with a message if
// called outside maths_init .. maths_shutdown.
SinCos sine_lookup(int step);

// The fixed table's entry at step & 8191, under the same rule.
FixedSinCos fixed_sine_lookup(int step);

}  // namespace gfx3d
