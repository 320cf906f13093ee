// The shared random generator (a linear congruential generator).
#include "core/random.h"

namespace core {
namespace {
constexpr std::uint32_t kMultiplier = 214013;
constexpr std::uint32_t kIncrement = 2531011;
std::uint32_t g_state = 0;
}  // namespace

void random_seed(std::uint32_t state) { g_state = state; }

std::uint32_t random_state() { return g_state; }

int random_next() {
    g_state = g_state * kMultiplier + kIncrement;
    return static_cast<int>((g_state >> 16) & 0x7FFF);
}

}  // namespace core
