// Simplex noise against a second, deliberately plain rendering of the same
// published algorithm: double precision, gradients as vectors, no doubled
// permutation and no 4D traversal table.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

#include "gfx3d/noise.h"

namespace gfx3d {
namespace {

// Cell coordinates are wrapped into 0 to 255 before each lookup, so cells 256 apart on an axis
// hash alike.
constexpr int kPeriod = 256;

// TablesAreTheReferencePermutation checks that this holds each of 0 to 255 once, so every lookup
// result is again a valid table value.
constexpr std::array<int, kPeriod> kPerlin = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,
    103, 30,  69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,
    0,   26,  197, 62,  94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149,
    56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166,
    77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,  55,  46,
    245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187,
    208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186,
    3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212,
    207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213, 119, 248,
    152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253,
    19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107,
    49,  192, 214, 31,  181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,
    150, 254, 138, 236, 205, 93,  222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,
    215, 61,  156, 180,
};

// C++ % keeps the sign of i, so adding kPeriod and reducing again maps -3 to 253, while 259 still
// maps to 3.
int wrap(long long i) { return static_cast<int>(((i % kPeriod) + kPeriod) % kPeriod); }

// The program's constants, per dimension 1 to 4.
struct Constants {
    // Multiplier on the coordinate sum that moves a point onto the skewed lattice before flooring;
    // zero in 1D.
    double skew;
    // Multiplier on the cell sum that maps a corner back to input space; each later corner adds
    // one more of it to every offset.
    double unskew;
    double radius_squared;
    double scale;
};
// Indexed by dimension, so entry 0 is unused; the f suffixes round the skew factors to float
// before they widen to double.
const Constants kConstants[5] = {
    {},
    {0.0, 0.0, 1.0, 0.25},
    {0.36602540f, 0.21132487f, 0.5, 40.0},
    {1.0f / 3.0f, 1.0f / 6.0f, 0.5, 72.0},
    {0.30901699f, 0.13819660f, 0.5, 62.0},
};

// The gradient a hash byte selects, as a vector.
template <int N>
std::array<double, N> gradient(int hash) {
    std::array<double, N> g{};
    // Bits 0, 1 and 2 give the signs of the first, second and third non-zero components.
    const double s1 = (hash & 1) ? -1.0 : 1.0;
    const double s2 = (hash & 2) ? -1.0 : 1.0;
    const double s3 = (hash & 4) ? -1.0 : 1.0;
    if constexpr (N == 1) {
        // Bit 3 gives the sign and bits 0 to 2 a size from 1 to 8, so hash 11 gives -(1 + 3) = -4.
        const int h = hash & 15;
        g[0] = ((h & 8) ? -1.0 : 1.0) * (1 + (h & 7));
    } else if constexpr (N == 2) {
        // Bit 2 picks which axis gets the unit component and which gets the doubled one, so hash 5
        // gives (2, -1).
        const int h = hash & 7;
        const int u = h < 4 ? 0 : 1;
        g[u] = s1;
        g[1 - u] = 2.0 * s2;
    } else if constexpr (N == 3) {
        // The first unit component goes on x below 8, else on y; the second goes on y below 4, on
        // x for 12 and 14, else on z. Hash 13 gives (0, -1, 1).
        const int h = hash & 15;
        const int u = h < 8 ? 0 : 1;
        const int v = h < 4 ? 1 : (h == 12 || h == 14) ? 0 : 2;
        g[u] = s1;
        g[v] = s2;
    } else {
        // Each threshold moves one unit component onto the next axis, leaving one axis zero, so
        // hash 20 gives (1, 0, 1, -1).
        const int h = hash & 31;
        g[h < 24 ? 0 : 1] = s1;
        g[h < 16 ? 1 : 2] = s2;
        g[h < 8 ? 2 : 3] = s3;
    }
    return g;
}

// Skews p to find its cell, ranks the axes by offset to choose the N + 1 corners, and sums each
// corner's falloff to the fourth power times its gradient dotted with the corner offset.
template <int N>
double reference(const std::array<double, N>& p) {
    const Constants& k = kConstants[N];
    double sum = 0.0;
    for (double c : p) sum += c;
    const double s = sum * k.skew;
    std::array<long long, N> cell{};
    long long cell_sum = 0;
    for (int a = 0; a < N; ++a) {
        cell[a] = static_cast<long long>(std::floor(p[a] + s));
        cell_sum += cell[a];
    }
    // t takes the cell corner back to input space, and first is p's offset from that corner.
    const double t = cell_sum * k.unskew;
    std::array<double, N> first{};
    for (int a = 0; a < N; ++a) first[a] = p[a] - (cell[a] - t);

    // Rank of each axis among the offsets: how many others it beats. Ties go
    // to the earlier axis in 3D (>=) and to the later one elsewhere (>).
    std::array<int, N> rank{};
    for (int a = 0; a < N; ++a) {
        for (int b = a + 1; b < N; ++b) {
            // With 2D offsets (0.3, 0.3), a_wins is false, so rank is (0, 1) and corner 1 steps
            // along y.
            const bool a_wins = N == 3 ? first[a] >= first[b] : first[a] > first[b];
            ++rank[a_wins ? a : b];
        }
    }

    double total = 0.0;
    for (int corner = 0; corner <= N; ++corner) {
        std::array<int, N> step{};
        std::array<double, N> d{};
        double length_squared = 0.0;
        for (int a = 0; a < N; ++a) {
            // Corner c has stepped along the c axes with the largest offsets.
            step[a] = rank[a] >= N - corner ? 1 : 0;
            // In 2D, corner 2 has stepped along both axes, so d = first - (1, 1) + 2 * unskew.
            d[a] = first[a] - step[a] + corner * k.unskew;
            length_squared += d[a] * d[a];
        }
        int hash = 0;
        // The lookups nest from the last axis to the first: in 2D the hash is kPerlin[wrap(x +
        // kPerlin[wrap(y)])], with the corner's steps added.
        for (int a = N - 1; a >= 0; --a) hash = kPerlin[wrap(cell[a] + step[a] + hash)];
        const double falloff = k.radius_squared - length_squared;
        if (falloff < 0.0) continue;
        const auto g = gradient<N>(hash);
        double g_dot_d = 0.0;
        for (int a = 0; a < N; ++a) g_dot_d += g[a] * d[a];
        total += std::pow(falloff, 4) * g_dot_d;
    }
    return k.scale * total;
}

// Every sample point is exact in float, so narrowing it loses nothing and both sides see the same
// input.
float program(const std::array<double, 1>& p) { return noise1(static_cast<float>(p[0])); }
float program(const std::array<double, 2>& p) {
    return noise2(static_cast<float>(p[0]), static_cast<float>(p[1]));
}
float program(const std::array<double, 3>& p) {
    return noise3(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
}
float program(const std::array<double, 4>& p) {
    return noise4(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]),
                  static_cast<float>(p[3]));
}

// Points exactly representable as floats, so both versions start from the
// same input: hand-picked ones (diagonals, ties, negatives, far away) and a
// deterministic spread over a few hundred cells.
template <int N>
std::vector<std::array<double, N>> sample_points() {
    std::vector<std::array<double, N>> points;
    constexpr double picked[] = {0.0, 0.5, -0.5, 0.25, 1.0, -1.0, 3.75, -7.125, 100.5, -250.25};
    for (double v : picked) {
        std::array<double, N> diagonal{};
        std::array<double, N> ramp{};
        for (int a = 0; a < N; ++a) {
            diagonal[a] = v;
            // The ramp separates the axes by 0.375 each, so its offsets are not all tied the way
            // the diagonal's are.
            ramp[a] = v + 0.375 * a;
        }
        points.push_back(diagonal);
        points.push_back(ramp);
    }
    // A fixed seed gives the same points on every run.
    std::uint32_t state = 12345;
    for (int n = 0; n < 400; ++n) {
        std::array<double, N> p{};
        for (int a = 0; a < N; ++a) {
            state = state * 1664525u + 1013904223u;
            // Multiples of 1/1024 between -64 and 64.
            p[a] = (static_cast<int>(state >> 15) - 65536) / 1024.0;
        }
        points.push_back(p);
    }
    return points;
}

// Tolerance 2e-4 absorbs float against double arithmetic; requiring more than 100 values above
// 0.05 means an output near zero everywhere fails.
template <int N>
void expect_matches_reference() {
    int nonzero = 0;
    for (const auto& p : sample_points<N>()) {
        const double expected = reference<N>(p);
        const float actual = program(p);
        ASSERT_NEAR(actual, expected, 2e-4) << "dimension " << N << " at " << p[0] << ", ...";
        if (std::fabs(expected) > 0.05) ++nonzero;
    }
    EXPECT_GT(nonzero, 100) << "the sample should exercise real gradients";
}

TEST(Noise, TablesAreTheReferencePermutation) {
    const std::set<int> values(kPerlin.begin(), kPerlin.end());
    EXPECT_EQ(values.size(), 256u);
    EXPECT_EQ(*values.begin(), 0);
    EXPECT_EQ(*values.rbegin(), 255);
    constexpr int opening[] = {151, 160, 137, 91, 90, 15, 131, 13, 201, 95, 96, 53, 194, 233, 7, 225};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(kPerlin[i], opening[i]);
}

TEST(Noise, MatchesAPlainRenderingOfTheAlgorithm) {
    expect_matches_reference<1>();
    expect_matches_reference<2>();
    expect_matches_reference<3>();
    expect_matches_reference<4>();
}

// Exact equality: in the reference, corner 0 sits on the point, so its dot product is zero, and
// every other corner lies at or beyond the radius.
TEST(Noise, IsZeroAtTheOrigin) {
    EXPECT_EQ(noise1(0.0f), 0.0f);
    EXPECT_EQ(noise2(0.0f, 0.0f), 0.0f);
    EXPECT_EQ(noise3(0.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_EQ(noise4(0.0f, 0.0f, 0.0f, 0.0f), 0.0f);
}

// The corners are x itself, with zero offset, and x + 1, with falloff 1 - 1 = 0, so the sum is
// exactly zero.
TEST(Noise, OneDimensionalIsZeroAtEveryInteger) {
    for (int x = -300; x <= 300; x += 7) EXPECT_EQ(noise1(static_cast<float>(x)), 0.0f) << x;
}

// These xs have few fraction bits, so x plus or minus 256 stays exact in float and only the cell
// moves, by a whole period.
TEST(Noise, OneDimensionalRepeatsEvery256Exactly) {
    constexpr float xs[] = {0.25f, 0.5f, 1.75f, -3.25f, 17.125f, 100.0625f, -0.0078125f};
    for (float x : xs) {
        EXPECT_EQ(noise1(x + kPeriod), noise1(x)) << x;
        EXPECT_EQ(noise1(x - kPeriod), noise1(x)) << x;
    }
}

// The skew makes 2D to 4D noise periodic on the skewed lattice: 256 cells
// along skewed axis a is the shift 256 * (e_a - G * (1, ..., 1)) in input
// space. Float constants and coordinates near 256 leave a small difference.
template <int N>
void expect_skewed_period() {
    const double g = kConstants[N].unskew;
    for (const auto& p : sample_points<N>()) {
        for (int axis = 0; axis < N; ++axis) {
            auto shifted = p;
            // For 2D axis 0 the shift is about (201.9, -54.1); skewing adds about 54.1 to both,
            // giving 256 cells on x and none on y.
            for (int a = 0; a < N; ++a) shifted[a] += kPeriod * ((a == axis ? 1.0 : 0.0) - g);
            // Ten times the reference tolerance, because shifted coordinates reach about 320 and
            // keep fewer fraction bits in float.
            ASSERT_NEAR(program(shifted), program(p), 2e-3)
                << "dimension " << N << " axis " << axis << " at " << p[0] << ", ...";
        }
    }
}

TEST(Noise, AcceptsAnyFloat) {
    // Cells of huge or non-finite coordinates stay in range (no overflow).
    const float inputs[] = {3e9f, -3e9f, 1e30f, std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    for (float v : inputs) {
        const float results[] = {noise1(v), noise2(v, v), noise3(v, v, v), noise4(v, v, v, v)};
        // Only an infinite result fails; a NaN result passes.
        for (float r : results) EXPECT_FALSE(std::isinf(r)) << v;
    }
}

TEST(Noise, RepeatsEvery256CellsOfTheSkewedLattice) {
    expect_skewed_period<2>();
    expect_skewed_period<3>();
    expect_skewed_period<4>();
}

}  // namespace
}  // namespace gfx3d
