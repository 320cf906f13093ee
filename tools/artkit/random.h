// The art kit's own random numbers: a seeded generator whose sequence is
// fixed by this code alone (no standard distributions, whose results differ
// between library versions), so every build draws the same art. It is not
// the demo's shared generator, which the scenes draw from at run time.
#pragma once

#include <cstdint>

namespace artkit {

class Rng {
public:
    explicit Rng(std::uint64_t seed) : m_state(seed) {}

    // splitmix64: every seed, including 0, gives a full-quality sequence.
    std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1), 24 bits.
    float unit() { return static_cast<float>(next() >> 40) * (1.0f / 16777216.0f); }
    // Uniform in [low, high).
    float uniform(float low, float high) { return low + (high - low) * unit(); }
    // Uniform integer in [low, high]; low when high <= low.
    int range(int low, int high) {
        if (high <= low) return low;
        const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low + 1);
        return static_cast<int>(low + static_cast<std::int64_t>(next() % span));
    }
    bool chance(float probability) { return unit() < probability; }

private:
    std::uint64_t m_state;
};

// A hash of lattice coordinates and a seed, for noise that needs no table.
inline std::uint32_t hash_cell(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t seed) {
    std::uint32_t h = seed * 0x9E3779B1u;
    h ^= static_cast<std::uint32_t>(x) * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<std::uint32_t>(z) * 0x27D4EB2Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

}  // namespace artkit
