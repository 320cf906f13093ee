// Noise for art: value noise and our own 2D/3D simplex noise, both seeded and
// deterministic, plus fractal sums of either. Used for clouds, terrain, skin
// texture and grime; the runtime's noise for the scenes lives in gfx3d.
#pragma once

#include <array>
#include <cstdint>

namespace artkit {

// Smoothly interpolated random values on the integer lattice; results in
// [0, 1]. The lattice values repeat with no period (they are hashed).
class ValueNoise {
public:
    explicit ValueNoise(std::uint32_t seed) : m_seed(seed) {}
    float at(float x, float y) const;
    float at(float x, float y, float z) const;

private:
    std::uint32_t m_seed;
};

// Simplex noise over a permutation shuffled from the seed; results in about
// [-1, 1], 0 at every lattice point.
class SimplexNoise {
public:
    explicit SimplexNoise(std::uint32_t seed);
    float at(float x, float y) const;
    float at(float x, float y, float z) const;

private:
    std::array<std::uint8_t, 512> m_perm{};  // the shuffled 256, twice, so lookups need no wrap
};

struct Octaves {
    int count = 4;
    float lacunarity = 2.0f;  // frequency factor per octave
    float gain = 0.5f;        // amplitude factor per octave
};

// Sum of octaves of `noise` at the coordinates (2 or 3 of them), normalised
// by the total amplitude, so the range stays that of one octave.
template <typename Noise, typename... Coords>
float fractal(const Noise& noise, Octaves octaves, Coords... coords) {
    float sum = 0, amplitude = 1, total = 0, frequency = 1;
    for (int i = 0; i < octaves.count; ++i) {
        sum += amplitude * noise.at((coords * frequency)...);
        total += amplitude;
        amplitude *= octaves.gain;
        frequency *= octaves.lacunarity;
    }
    return total > 0 ? sum / total : 0;
}

}  // namespace artkit
