// Simplex noise: skew the input onto the simplex lattice, find the simplex
// that holds it, and sum each corner's radially falling gradient.
#include "gfx3d/noise.h"

#include <array>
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

constexpr float kScale1 = 0.25f;

constexpr float kSkew2 = 0.36602540f;    // (sqrt(3) - 1) / 2
constexpr float kUnskew2 = 0.21132487f;  // (3 - sqrt(3)) / 6
constexpr float kScale2 = 40.0f;

constexpr float kSkew3 = 1.0f / 3.0f;
constexpr float kUnskew3 = 1.0f / 6.0f;
constexpr float kScale3 = 72.0f;

constexpr float kSkew4 = 0.30901699f;    // (sqrt(5) - 1) / 4
constexpr float kUnskew4 = 0.13819660f;  // (5 - sqrt(5)) / 20
constexpr float kScale4 = 62.0f;

// Squared radius beyond which a corner adds nothing (2D to 4D).
constexpr float kRadiusSquared = 0.5f;

float grad1(int hash, float x) {
    const int h = hash & 15;
    float g = 1.0f + static_cast<float>(h & 7);
    if (h & 8) g = -g;
    return g * x;
}

float grad2(int hash, float x, float y) {
    const int h = hash & 7;
    const float u = h < 4 ? x : y;
    const float v = h < 4 ? y : x;
    return ((h & 1) ? -u : u) + ((h & 2) ? -2.0f * v : 2.0f * v);
}

float grad3(int hash, float x, float y, float z) {
    const int h = hash & 15;
    const float u = h < 8 ? x : y;
    const float v = h < 4 ? y : (h == 12 || h == 14) ? x : z;
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}

float grad4(int hash, float x, float y, float z, float w) {
    const int h = hash & 31;
    const float u = h < 24 ? x : y;
    const float v = h < 16 ? y : z;
    const float s = h < 8 ? z : w;
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v) + ((h & 4) ? -s : s);
}

// (r^2 - |d|^2)^4 falloff; outside the radius the corner is silent.
float falloff(float squared_distance) {
    float t = kRadiusSquared - squared_distance;
    if (t < 0.0f) return 0.0f;
    t *= t;
    return t * t;
}

}  // namespace

float noise1(float x) {
    const int i0 = floor_to_int(x);
    const int i1 = i0 + 1;
    const float x0 = x - static_cast<float>(i0);
    const float x1 = x0 - 1.0f;

    float t0 = 1.0f - x0 * x0;
    t0 *= t0;
    const float n0 = t0 * t0 * grad1(perm[i0 & kPeriodMask], x0);
    float t1 = 1.0f - x1 * x1;
    t1 *= t1;
    const float n1 = t1 * t1 * grad1(perm[i1 & kPeriodMask], x1);
    return kScale1 * (n0 + n1);
}

float noise2(float x, float y) {
    const float s = (x + y) * kSkew2;
    const int i = floor_to_int(x + s);
    const int j = floor_to_int(y + s);
    const float t = static_cast<float>(i + j) * kUnskew2;
    const float x0 = x - (static_cast<float>(i) - t);
    const float y0 = y - (static_cast<float>(j) - t);

    const int i1 = x0 > y0 ? 1 : 0;
    const int j1 = 1 - i1;

    const float x1 = x0 - static_cast<float>(i1) + kUnskew2;
    const float y1 = y0 - static_cast<float>(j1) + kUnskew2;
    const float x2 = x0 - 1.0f + 2.0f * kUnskew2;
    const float y2 = y0 - 1.0f + 2.0f * kUnskew2;

    const int ii = i & kPeriodMask;
    const int jj = j & kPeriodMask;

    const float n0 = falloff(x0 * x0 + y0 * y0) * grad2(perm[ii + perm[jj]], x0, y0);
    const float n1 =
        falloff(x1 * x1 + y1 * y1) * grad2(perm[ii + i1 + perm[jj + j1]], x1, y1);
    const float n2 = falloff(x2 * x2 + y2 * y2) * grad2(perm[ii + 1 + perm[jj + 1]], x2, y2);
    return kScale2 * (n0 + n1 + n2);
}

float noise3(float x, float y, float z) {
    const float s = (x + y + z) * kSkew3;
    const int i = floor_to_int(x + s);
    const int j = floor_to_int(y + s);
    const int k = floor_to_int(z + s);
    const float t = static_cast<float>(i + j + k) * kUnskew3;
    const float x0 = x - (static_cast<float>(i) - t);
    const float y0 = y - (static_cast<float>(j) - t);
    const float z0 = z - (static_cast<float>(k) - t);

    // Second and third corners, from the order of the offsets.
    int i1, j1, k1, i2, j2, k2;
    if (x0 >= y0) {
        if (y0 >= z0) {
            i1 = 1, j1 = 0, k1 = 0, i2 = 1, j2 = 1, k2 = 0;  // x y z
        } else if (x0 >= z0) {
            i1 = 1, j1 = 0, k1 = 0, i2 = 1, j2 = 0, k2 = 1;  // x z y
        } else {
            i1 = 0, j1 = 0, k1 = 1, i2 = 1, j2 = 0, k2 = 1;  // z x y
        }
    } else {
        if (y0 < z0) {
            i1 = 0, j1 = 0, k1 = 1, i2 = 0, j2 = 1, k2 = 1;  // z y x
        } else if (x0 < z0) {
            i1 = 0, j1 = 1, k1 = 0, i2 = 0, j2 = 1, k2 = 1;  // y z x
        } else {
            i1 = 0, j1 = 1, k1 = 0, i2 = 1, j2 = 1, k2 = 0;  // y x z
        }
    }

    const float x1 = x0 - static_cast<float>(i1) + kUnskew3;
    const float y1 = y0 - static_cast<float>(j1) + kUnskew3;
    const float z1 = z0 - static_cast<float>(k1) + kUnskew3;
    const float x2 = x0 - static_cast<float>(i2) + 2.0f * kUnskew3;
    const float y2 = y0 - static_cast<float>(j2) + 2.0f * kUnskew3;
    const float z2 = z0 - static_cast<float>(k2) + 2.0f * kUnskew3;
    const float x3 = x0 - 1.0f + 3.0f * kUnskew3;
    const float y3 = y0 - 1.0f + 3.0f * kUnskew3;
    const float z3 = z0 - 1.0f + 3.0f * kUnskew3;

    const int ii = i & kPeriodMask;
    const int jj = j & kPeriodMask;
    const int kk = k & kPeriodMask;

    const float n0 = falloff(x0 * x0 + y0 * y0 + z0 * z0) *
                     grad3(perm[ii + perm[jj + perm[kk]]], x0, y0, z0);
    const float n1 = falloff(x1 * x1 + y1 * y1 + z1 * z1) *
                     grad3(perm[ii + i1 + perm[jj + j1 + perm[kk + k1]]], x1, y1, z1);
    const float n2 = falloff(x2 * x2 + y2 * y2 + z2 * z2) *
                     grad3(perm[ii + i2 + perm[jj + j2 + perm[kk + k2]]], x2, y2, z2);
    const float n3 = falloff(x3 * x3 + y3 * y3 + z3 * z3) *
                     grad3(perm[ii + 1 + perm[jj + 1 + perm[kk + 1]]], x3, y3, z3);
    return kScale3 * (n0 + n1 + n2 + n3);
}

float noise4(float x, float y, float z, float w) {
    const float s = (x + y + z + w) * kSkew4;
    const int i = floor_to_int(x + s);
    const int j = floor_to_int(y + s);
    const int k = floor_to_int(z + s);
    const int l = floor_to_int(w + s);
    const float t = static_cast<float>(i + j + k + l) * kUnskew4;
    const float x0 = x - (static_cast<float>(i) - t);
    const float y0 = y - (static_cast<float>(j) - t);
    const float z0 = z - (static_cast<float>(k) - t);
    const float w0 = w - (static_cast<float>(l) - t);

    const int c = (x0 > y0 ? 32 : 0) + (x0 > z0 ? 16 : 0) + (y0 > z0 ? 8 : 0) +
                  (x0 > w0 ? 4 : 0) + (y0 > w0 ? 2 : 0) + (z0 > w0 ? 1 : 0);
    const std::uint8_t* rank = kSimplex4[c];

    // Corner k steps along every axis whose rank is at least 4 - k.
    const int i1 = rank[0] >= 3, j1 = rank[1] >= 3, k1 = rank[2] >= 3, l1 = rank[3] >= 3;
    const int i2 = rank[0] >= 2, j2 = rank[1] >= 2, k2 = rank[2] >= 2, l2 = rank[3] >= 2;
    const int i3 = rank[0] >= 1, j3 = rank[1] >= 1, k3 = rank[2] >= 1, l3 = rank[3] >= 1;

    const float x1 = x0 - static_cast<float>(i1) + kUnskew4;
    const float y1 = y0 - static_cast<float>(j1) + kUnskew4;
    const float z1 = z0 - static_cast<float>(k1) + kUnskew4;
    const float w1 = w0 - static_cast<float>(l1) + kUnskew4;
    const float x2 = x0 - static_cast<float>(i2) + 2.0f * kUnskew4;
    const float y2 = y0 - static_cast<float>(j2) + 2.0f * kUnskew4;
    const float z2 = z0 - static_cast<float>(k2) + 2.0f * kUnskew4;
    const float w2 = w0 - static_cast<float>(l2) + 2.0f * kUnskew4;
    const float x3 = x0 - static_cast<float>(i3) + 3.0f * kUnskew4;
    const float y3 = y0 - static_cast<float>(j3) + 3.0f * kUnskew4;
    const float z3 = z0 - static_cast<float>(k3) + 3.0f * kUnskew4;
    const float w3 = w0 - static_cast<float>(l3) + 3.0f * kUnskew4;
    const float x4 = x0 - 1.0f + 4.0f * kUnskew4;
    const float y4 = y0 - 1.0f + 4.0f * kUnskew4;
    const float z4 = z0 - 1.0f + 4.0f * kUnskew4;
    const float w4 = w0 - 1.0f + 4.0f * kUnskew4;

    const int ii = i & kPeriodMask;
    const int jj = j & kPeriodMask;
    const int kk = k & kPeriodMask;
    const int ll = l & kPeriodMask;

    const float n0 = falloff(x0 * x0 + y0 * y0 + z0 * z0 + w0 * w0) *
                     grad4(perm[ii + perm[jj + perm[kk + perm[ll]]]], x0, y0, z0, w0);
    const float n1 =
        falloff(x1 * x1 + y1 * y1 + z1 * z1 + w1 * w1) *
        grad4(perm[ii + i1 + perm[jj + j1 + perm[kk + k1 + perm[ll + l1]]]], x1, y1, z1, w1);
    const float n2 =
        falloff(x2 * x2 + y2 * y2 + z2 * z2 + w2 * w2) *
        grad4(perm[ii + i2 + perm[jj + j2 + perm[kk + k2 + perm[ll + l2]]]], x2, y2, z2, w2);
    const float n3 =
        falloff(x3 * x3 + y3 * y3 + z3 * z3 + w3 * w3) *
        grad4(perm[ii + i3 + perm[jj + j3 + perm[kk + k3 + perm[ll + l3]]]], x3, y3, z3, w3);
    const float n4 =
        falloff(x4 * x4 + y4 * y4 + z4 * z4 + w4 * w4) *
        grad4(perm[ii + 1 + perm[jj + 1 + perm[kk + 1 + perm[ll + 1]]]], x4, y4, z4, w4);
    return kScale4 * (n0 + n1 + n2 + n3 + n4);
}

}  // namespace gfx3d
