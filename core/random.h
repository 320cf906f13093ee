// The shared random generator: one 32-bit state, reset to 0 at start-up so
// every run draws the same sequence.
#pragma once

#include <cstdint>

namespace core {

void random_seed(std::uint32_t state);
std::uint32_t random_state();

// state = state * 214013 + 2531011; returns (state >> 16) & 0x7FFF.
int random_next();

}  // namespace core
