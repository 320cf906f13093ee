// Simplex noise: skew the input onto the simplex lattice, find the simplex
// that holds it, and sum each corner's radially falling gradient. One routine
// serves every dimension; 1D is the degenerate case with no skew.
#include "gfx3d/noise.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "gfx3d/maths.h"

namespace gfx3d {
namespace {

constexpr int kPeriodMask = 255;

// Ken Perlin's reference permutation, stored twice so that
// perm[i + perm[j]] needs no wrap for i, j in 0..255.
constexpr std::array<std::uint8_t, 256> kPermutation = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225,
    140, 36,  103, 30,  69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148,
    247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203, 117, 35,  11,  32,
    57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175,
    74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122,
    60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,
    65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169,
    200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,
    52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212,
    207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213,
    119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104,
    218, 246, 97,  228, 251, 34,  242, 193, 238, 210, 144, 12,  191, 179, 162, 241,
    81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,  181, 199, 106, 157,
    184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,
    222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180,
};

constexpr std::array<std::uint8_t, 512> make_doubled() {
    std::array<std::uint8_t, 512> doubled{};
    for (std::size_t i = 0; i < doubled.size(); ++i) doubled[i] = kPermutation[i & kPeriodMask];
    return doubled;
}
constexpr std::array<std::uint8_t, 512> perm = make_doubled();

// Gustavson's 4D traversal table, indexed by the six pairwise comparisons of
// the offsets; each entry is the rank of x, y, z, w (3 = largest). The zero
// rows belong to comparison patterns no real input produces.
constexpr std::uint8_t kSimplex4[64][4] = {
    {0, 1, 2, 3}, {0, 1, 3, 2}, {0, 0, 0, 0}, {0, 2, 3, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 2, 3, 0},
    {0, 2, 1, 3}, {0, 0, 0, 0}, {0, 3, 1, 2}, {0, 3, 2, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 3, 2, 0},
    {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
    {1, 2, 0, 3}, {0, 0, 0, 0}, {1, 3, 0, 2}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {2, 3, 0, 1}, {2, 3, 1, 0},
    {1, 0, 2, 3}, {1, 0, 3, 2}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {2, 0, 3, 1}, {0, 0, 0, 0}, {2, 1, 3, 0},
    {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
    {2, 0, 1, 3}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {3, 0, 1, 2}, {3, 0, 2, 1}, {0, 0, 0, 0}, {3, 1, 2, 0},
    {2, 1, 0, 3}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {3, 1, 0, 2}, {0, 0, 0, 0}, {3, 2, 0, 1}, {3, 2, 1, 0},
};

// The demo's own falloff radii and output scales, indexed by dimension.
struct Lattice {
    float skew = 0.0f;
    float unskew = 0.0f;
    float radius_squared = 0.0f;  // beyond it a corner adds nothing
    float scale = 0.0f;
};
constexpr Lattice kLattices[] = {
    {},
    {0.0f, 0.0f, 1.0f, 0.25f},
    {0.36602540f, 0.21132487f, 0.5f, 40.0f},  // (sqrt(3) - 1) / 2, (3 - sqrt(3)) / 6
    {1.0f / 3.0f, 1.0f / 6.0f, 0.5f, 72.0f},
    {0.30901699f, 0.13819660f, 0.5f, 62.0f},  // (sqrt(5) - 1) / 4, (5 - sqrt(5)) / 20
};

template <int N>
using Point = std::array<float, N>;
template <int N>
using Ranks = std::array<int, N>;

// Rank of each axis among the first corner's offsets (N - 1 = largest).
// Corner k of the simplex has stepped along the k axes of highest rank.
Ranks<1> ranks(const Point<1>&) { return {0}; }

Ranks<2> ranks(const Point<2>& d) {
    const int x_first = d[0] > d[1] ? 1 : 0;
    return {x_first, 1 - x_first};
}

// The standard six orderings; ties go to the earlier axis.
Ranks<3> ranks(const Point<3>& d) {
    const int xy = d[0] >= d[1] ? 1 : 0;
    const int yz = d[1] >= d[2] ? 1 : 0;
    const int xz = d[0] >= d[2] ? 1 : 0;
    return {xy + xz, (1 - xy) + yz, (1 - xz) + (1 - yz)};
}

Ranks<4> ranks(const Point<4>& d) {
    const int c = (d[0] > d[1] ? 32 : 0) + (d[0] > d[2] ? 16 : 0) + (d[1] > d[2] ? 8 : 0) +
                  (d[0] > d[3] ? 4 : 0) + (d[1] > d[3] ? 2 : 0) + (d[2] > d[3] ? 1 : 0);
    return {kSimplex4[c][0], kSimplex4[c][1], kSimplex4[c][2], kSimplex4[c][3]};
}

float signed_by(int hash, int bit, float value) { return (hash & bit) ? -value : value; }

// Gradient chosen by a hash byte, dotted with the corner's offset.
float grad(int hash, const Point<1>& d) {
    const int h = hash & 15;
    return signed_by(h, 8, 1.0f + static_cast<float>(h & 7)) * d[0];
}

float grad(int hash, const Point<2>& d) {
    const int h = hash & 7;
    const float u = h < 4 ? d[0] : d[1];
    const float v = h < 4 ? d[1] : d[0];
    return signed_by(h, 1, u) + signed_by(h, 2, 2.0f * v);
}

float grad(int hash, const Point<3>& d) {
    const int h = hash & 15;
    const float u = h < 8 ? d[0] : d[1];
    const float v = h < 4 ? d[1] : (h == 12 || h == 14) ? d[0] : d[2];
    return signed_by(h, 1, u) + signed_by(h, 2, v);
}

float grad(int hash, const Point<4>& d) {
    const int h = hash & 31;
    const float u = h < 24 ? d[0] : d[1];
    const float v = h < 16 ? d[1] : d[2];
    const float w = h < 8 ? d[2] : d[3];
    return signed_by(h, 1, u) + signed_by(h, 2, v) + signed_by(h, 4, w);
}

template <int N>
float simplex(const Point<N>& p) {
    constexpr Lattice L = kLattices[N];
    float sum = 0.0f;
    for (float c : p) sum += c;
    const float s = sum * L.skew;
    std::array<int, N> cell{};
    // Wide: cells of huge (or out-of-range) coordinates must not overflow.
    std::int64_t cell_sum = 0;
    for (std::size_t a = 0; a < N; ++a) {
        cell[a] = floor_to_int(p[a] + s);
        cell_sum += cell[a];
    }
    const float t = static_cast<float>(cell_sum) * L.unskew;
    Point<N> first{};
    for (std::size_t a = 0; a < N; ++a) first[a] = p[a] - (static_cast<float>(cell[a]) - t);
    const Ranks<N> rank = ranks(first);

    float total = 0.0f;
#pragma GCC unroll 5
    for (int corner = 0; corner <= N; ++corner) {
        std::array<int, N> step{};
        Point<N> d{};
        float length_squared = 0.0f;
        for (std::size_t a = 0; a < N; ++a) {
            step[a] = rank[a] >= N - corner ? 1 : 0;
            d[a] = first[a] - static_cast<float>(step[a]) + static_cast<float>(corner) * L.unskew;
            length_squared += d[a] * d[a];
        }
        // Outside the radius the corner is silent.
        float falloff = L.radius_squared - length_squared;
        if (falloff < 0.0f) continue;
        falloff *= falloff;
        // Hashed through the permutation with the last axis innermost.
        int hash = 0;
        for (int a = N - 1; a >= 0; --a) hash = perm[(cell[a] & kPeriodMask) + step[a] + hash];
        total += falloff * falloff * grad(hash, d);
    }
    return L.scale * total;
}

}  // namespace

float noise1(float x) { return simplex<1>({x}); }

float noise2(float x, float y) { return simplex<2>({x, y}); }

float noise3(float x, float y, float z) { return simplex<3>({x, y, z}); }

float noise4(float x, float y, float z, float w) { return simplex<4>({x, y, z, w}); }

}  // namespace gfx3d
