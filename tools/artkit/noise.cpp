// Value noise and simplex noise for art.
#include "tools/artkit/noise.h"

#include <cmath>

#include "tools/artkit/random.h"

namespace artkit {

namespace {

constexpr float kHashScale = 1.0f / 4294967295.0f;

// Quintic fade: flat first and second derivatives at the lattice points, so
// no creases show where cells meet.
float fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
float mix(float a, float b, float t) { return a + (b - a) * t; }

int lattice(float v) { return static_cast<int>(std::floor(v)); }

// Simplex skew factors: (sqrt(n + 1) - 1) / n and (1 - 1 / sqrt(n + 1)) / n.
constexpr float kSkew2 = 0.36602540378f;
constexpr float kUnskew2 = 0.21132486540f;
constexpr float kSkew3 = 1.0f / 3.0f;
constexpr float kUnskew3 = 1.0f / 6.0f;

// Output scales that bring each sum to about [-1, 1].
constexpr float kScale2 = 70.0f;
constexpr float kScale3 = 32.0f;
// Squared radius of each corner's kernel.
constexpr float kRadius2 = 0.5f;
constexpr float kRadius3 = 0.6f;

// The 12 edge midpoints of a cube: the gradients for 3D; 2D uses their x, y.
constexpr float kGradients[12][3] = {{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1}, {-1, 0, 1},
                                     {1, 0, -1}, {-1, 0, -1}, {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}};
constexpr int kGradientCount = 12;

float corner2(int hash, float x, float y) {
    float t = kRadius2 - x * x - y * y;
    if (t < 0) return 0;
    const float* g = kGradients[hash % kGradientCount];
    t *= t;
    return t * t * (g[0] * x + g[1] * y);
}

float corner3(int hash, float x, float y, float z) {
    float t = kRadius3 - x * x - y * y - z * z;
    if (t < 0) return 0;
    const float* g = kGradients[hash % kGradientCount];
    t *= t;
    return t * t * (g[0] * x + g[1] * y + g[2] * z);
}

}  // namespace

float ValueNoise::at(float x, float y) const { return at(x, y, 0.0f); }

float ValueNoise::at(float x, float y, float z) const {
    const int x0 = lattice(x), y0 = lattice(y), z0 = lattice(z);
    const float tx = fade(x - float(x0)), ty = fade(y - float(y0)), tz = fade(z - float(z0));
    auto value = [&](int dx, int dy, int dz) {
        return float(hash_cell(x0 + dx, y0 + dy, z0 + dz, m_seed)) * kHashScale;
    };
    auto plane = [&](int dz) {
        return mix(mix(value(0, 0, dz), value(1, 0, dz), tx), mix(value(0, 1, dz), value(1, 1, dz), tx), ty);
    };
    return mix(plane(0), plane(1), tz);
}

SimplexNoise::SimplexNoise(std::uint32_t seed) {
    std::array<std::uint8_t, 256> order{};
    for (int i = 0; i < 256; ++i) order[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    // Fisher-Yates with our own generator: std::shuffle may differ between
    // standard libraries, and the art must not.
    Rng rng(seed);
    for (int i = 255; i > 0; --i) std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(rng.range(0, i))]);
    for (std::size_t i = 0; i < m_perm.size(); ++i) m_perm[i] = order[i & 255];
}

float SimplexNoise::at(float x, float y) const {
    // Skew to find the simplex cell, then walk its three corners.
    const float s = (x + y) * kSkew2;
    const int i = lattice(x + s), j = lattice(y + s);
    const float t = float(i + j) * kUnskew2;
    const float x0 = x - (float(i) - t), y0 = y - (float(j) - t);
    const int i1 = x0 > y0 ? 1 : 0, j1 = 1 - i1;
    const float x1 = x0 - float(i1) + kUnskew2, y1 = y0 - float(j1) + kUnskew2;
    const float x2 = x0 - 1 + 2 * kUnskew2, y2 = y0 - 1 + 2 * kUnskew2;
    const int ii = i & 255, jj = j & 255;
    auto perm = [&](int k) { return int(m_perm[static_cast<std::size_t>(k)]); };
    const float n = corner2(perm(ii + perm(jj)), x0, y0) + corner2(perm(ii + i1 + perm(jj + j1)), x1, y1) +
                    corner2(perm(ii + 1 + perm(jj + 1)), x2, y2);
    return kScale2 * n;
}

float SimplexNoise::at(float x, float y, float z) const {
    const float s = (x + y + z) * kSkew3;
    const int i = lattice(x + s), j = lattice(y + s), k = lattice(z + s);
    const float t = float(i + j + k) * kUnskew3;
    const float x0 = x - (float(i) - t), y0 = y - (float(j) - t), z0 = z - (float(k) - t);

    // Which of the six tetrahedra of the skewed cube holds the point: the
    // order of the offsets decides the second and third corners.
    int i1, j1, k1, i2, j2, k2;
    if (x0 >= y0) {
        if (y0 >= z0) { i1 = 1; j1 = 0; k1 = 0; i2 = 1; j2 = 1; k2 = 0; }
        else if (x0 >= z0) { i1 = 1; j1 = 0; k1 = 0; i2 = 1; j2 = 0; k2 = 1; }
        else { i1 = 0; j1 = 0; k1 = 1; i2 = 1; j2 = 0; k2 = 1; }
    } else {
        if (y0 < z0) { i1 = 0; j1 = 0; k1 = 1; i2 = 0; j2 = 1; k2 = 1; }
        else if (x0 < z0) { i1 = 0; j1 = 1; k1 = 0; i2 = 0; j2 = 1; k2 = 1; }
        else { i1 = 0; j1 = 1; k1 = 0; i2 = 1; j2 = 1; k2 = 0; }
    }
    const float x1 = x0 - float(i1) + kUnskew3, y1 = y0 - float(j1) + kUnskew3, z1 = z0 - float(k1) + kUnskew3;
    const float x2 = x0 - float(i2) + 2 * kUnskew3, y2 = y0 - float(j2) + 2 * kUnskew3, z2 = z0 - float(k2) + 2 * kUnskew3;
    const float x3 = x0 - 1 + 3 * kUnskew3, y3 = y0 - 1 + 3 * kUnskew3, z3 = z0 - 1 + 3 * kUnskew3;
    const int ii = i & 255, jj = j & 255, kk = k & 255;
    auto perm = [&](int v) { return int(m_perm[static_cast<std::size_t>(v)]); };
    auto hash = [&](int di, int dj, int dk) { return perm(ii + di + perm(jj + dj + perm(kk + dk))); };
    const float n = corner3(hash(0, 0, 0), x0, y0, z0) + corner3(hash(i1, j1, k1), x1, y1, z1) +
                    corner3(hash(i2, j2, k2), x2, y2, z2) + corner3(hash(1, 1, 1), x3, y3, z3);
    return kScale3 * n;
}

}  // namespace artkit
