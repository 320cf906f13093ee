// Ramp painting, nearest-colour search and quantising with dithering.
#include "tools/artkit/dither.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace artkit {

namespace {

// Floyd-Steinberg weights: right, below-left, below, below-right.
constexpr float kRight = 7.0f / 16.0f;
// With kRight, the four weights sum to 16/16, so each cell's whole error is passed on and none is
// lost or added.
constexpr float kBelowLeft = 3.0f / 16.0f;
constexpr float kBelow = 5.0f / 16.0f;
constexpr float kBelowRight = 1.0f / 16.0f;

// The side of the Bayer matrix for an ordered mode. It is 0 for None and Diffusion, and callers
// read 0 as "no ordered dithering".
int bayer_size(Dither dither) {
    switch (dither) {
        case Dither::Bayer2: return 2;
        case Dither::Bayer4: return 4;
        case Dither::Bayer8: return 8;
        case Dither::None:
        case Dither::Diffusion: break;
    }
    return 0;
}

// Squared distance with no square root. Callers only compare distances, and squaring keeps their
// order.
float distance2(Rgb a, Rgb b) {
    const Rgb d = a - b;
    return d.r * d.r + d.g * d.g + d.b * d.b;
}

// Error rows for diffusion: the current row and the next, one cell of margin
// on each side so the spread needs no edge tests.
template <typename T>
class DiffusionRows {
public:
    // Width + 2 cells, where index x + 1 holds column x. At x = 0 the below-left share lands in
    // index 0, and at the last column the right share lands in index width + 1; both are margins
    // that no pixel reads.
    explicit DiffusionRows(int width) : m_current(static_cast<std::size_t>(width) + 2), m_next(m_current.size()) {}
    T& current(int x) { return m_current[static_cast<std::size_t>(x) + 1]; }
    // Hands the error to the cells not yet visited: column x + 1 of this row, and columns x - 1, x
    // and x + 1 of the next row.
    void spread(int x, T error) {
        m_current[static_cast<std::size_t>(x) + 2] = m_current[static_cast<std::size_t>(x) + 2] + error * kRight;
        m_next[static_cast<std::size_t>(x)] = m_next[static_cast<std::size_t>(x)] + error * kBelowLeft;
        m_next[static_cast<std::size_t>(x) + 1] = m_next[static_cast<std::size_t>(x) + 1] + error * kBelow;
        m_next[static_cast<std::size_t>(x) + 2] = m_next[static_cast<std::size_t>(x) + 2] + error * kBelowRight;
    }
    // Runs after every row. The new next row starts at zero, and error pushed into the margins is
    // dropped here.
    void next_row() {
        std::swap(m_current, m_next);
        std::fill(m_next.begin(), m_next.end(), T{});
    }

private:
    std::vector<T> m_current;
    std::vector<T> m_next;
};

// The pair of entries to mix for ordered dithering: the nearest entry and
// the other entry whose segment from it passes closest to the colour, with
// the share of the way along that segment where the colour projects.
struct Mix {
    std::uint8_t near = 0;
    std::uint8_t far = 0;
    float along = 0;  // 0: all near, 1: all far
};

Mix best_mix(std::span<const Rgb> palette, std::span<const std::uint8_t> candidates, Rgb colour) {
    Mix mix;
    mix.near = mix.far = nearest_index(palette, candidates, colour);
    const Rgb base = palette[mix.near];
    const Rgb offset = colour - base;
    float best = std::numeric_limits<float>::max();
    for (std::uint8_t other : candidates) {
        const Rgb span = palette[other] - base;
        const float length2 = span.r * span.r + span.g * span.g + span.b * span.b;
        // Skips near itself and any entry of the same colour, which would divide by zero.
        if (length2 <= 0) continue;
        const float along = (offset.r * span.r + offset.g * span.g + offset.b * span.b) / length2;
        // An entry behind the colour, as seen from near, cannot help draw it.
        if (along <= 0) continue;
        // Past the far end, the mix cannot go beyond far itself. So t stops at 1, and miss is then
        // the distance from far.
        const float t = std::min(along, 1.0f);
        const float miss = distance2(base + span * t, colour);
        if (miss < best) {
            best = miss;
            mix.far = other;
            mix.along = t;
        }
    }
    return mix;
}

}  // namespace

// bits is log2 of size, rounded up: 2 gives 1, 4 gives 2, 8 gives 3.
float bayer_threshold(int x, int y, int size) {
    int bits = 0;
    while ((1 << bits) < size) ++bits;
    // Each coordinate bit picks a quadrant of the 2 x 2 pattern (0 2 / 3 1);
    // the lowest bits vary fastest on screen, so they weigh most in the rank.
    int rank = 0;
    // Coordinate bit i is shifted into rank bits 2(bits-1-i) and up, so bit 0 lands highest.
    for (int i = 0; i < bits; ++i) {
        const int xb = (x >> i) & 1, yb = (y >> i) & 1;
        rank |= (((xb ^ yb) << 1) | yb) << (2 * (bits - 1 - i));
    }
    // The +0.5 centres each rank in its slot, so no threshold is 0 or 1. For size 2, cells (0,0)
    // (1,0) (0,1) (1,1) get 0.125, 0.625, 0.875 and 0.375.
    return (float(rank) + 0.5f) / float(size * size);
}

void paint_ramp(Canvas& canvas, const Field& field, Range ramp, Dither dither) {
    // An empty ramp leaves the canvas untouched.
    if (ramp.count <= 0) return;
    const int top = ramp.count - 1;
    const int size = bayer_size(dither);
    DiffusionRows<float> errors(field.width());
    const int height = std::min(canvas.height(), field.height());
    const int width = std::min(canvas.width(), field.width());
    for (int y = 0; y < height; ++y, errors.next_row()) {
        for (int x = 0; x < width; ++x) {
            const float t = field.at(x, y);
            // A skipped cell takes no error and passes none on.
            if (t < 0) continue;
            // v is measured in ramp steps. Example: a 5-step ramp with t 0.6 gives v 2.4.
            const float v = std::clamp(t, 0.0f, 1.0f) * float(top);
            int step = 0;
            if (dither == Dither::Diffusion) {
                const float wanted = v + errors.current(x);
                // With v 2.4 and no carried error, the step is 2 and 0.4 spreads to the
                // neighbours. When the clamp bites at either end, the overshoot still spreads.
                step = std::clamp(static_cast<int>(std::lround(wanted)), 0, top);
                errors.spread(x, wanted - float(step));
            } else if (size > 0) {
                const float base = std::floor(v);
                // With v 2.4 and size 2, the fraction 0.4 exceeds the thresholds 0.125 and 0.375,
                // so two of every four cells get step 3.
                step = static_cast<int>(base) + (v - base > bayer_threshold(x, y, size) ? 1 : 0);
            } else {
                // A whole v maps to its own step, so values exactly on an entry stay flat.
                step = static_cast<int>(std::lround(v));
            }
            // Keeps the index inside the ramp, whichever branch chose the step.
            canvas.at(x, y) = ramp.index(std::clamp(step, 0, top));
        }
    }
}

std::uint8_t nearest_index(std::span<const Rgb> palette, std::span<const std::uint8_t> candidates, Rgb colour) {
    // Empty candidates give 0. The strict < below keeps the earlier index on a tie.
    std::uint8_t best = candidates.empty() ? 0 : candidates[0];
    float best_distance = std::numeric_limits<float>::max();
    for (std::uint8_t index : candidates) {
        const float d = distance2(palette[index], colour);
        if (d < best_distance) {
            best_distance = d;
            best = index;
        }
    }
    return best;
}

std::vector<std::uint8_t> range_indices(std::span<const Range> ranges) {
    std::vector<std::uint8_t> indices;
    for (const Range& range : ranges) {
        // Ranges are joined in the order given; a range with count <= 0 adds nothing.
        for (int i = 0; i < range.count; ++i) indices.push_back(range.index(i));
    }
    return indices;
}

void quantise(Canvas& canvas, const RgbCanvas& picture, std::span<const Rgb> palette, std::span<const Range> ranges,
              Dither dither, const Mask* mask) {
    const std::vector<std::uint8_t> candidates = range_indices(ranges);
    // With no candidates, the canvas is left as it was.
    if (candidates.empty()) return;
    const int size = bayer_size(dither);
    DiffusionRows<Rgb> errors(picture.width());
    const int height = std::min(canvas.height(), picture.height());
    const int width = std::min(canvas.width(), picture.width());
    for (int y = 0; y < height; ++y, errors.next_row()) {
        for (int x = 0; x < width; ++x) {
            // A masked-out cell neither takes nor spreads error.
            if (mask && !mask->get(x, y, 0)) continue;
            const Rgb colour = picture.at(x, y);
            std::uint8_t chosen = 0;
            if (dither == Dither::Diffusion) {
                const Rgb wanted = colour + errors.current(x);
                chosen = nearest_index(palette, candidates, wanted);
                // The full RGB error is carried on, so later cells can ask for colours outside the
                // palette; nearest_index still picks among the candidates.
                errors.spread(x, wanted - palette[chosen]);
            } else if (size > 0) {
                const Mix mix = best_mix(palette, candidates, colour);
                // Roughly a share along of the cells in each Bayer tile take far, and the rest
                // take near.
                chosen = mix.along > bayer_threshold(x, y, size) ? mix.far : mix.near;
            } else {
                chosen = nearest_index(palette, candidates, colour);
            }
            canvas.at(x, y) = chosen;
        }
    }
}

}  // namespace artkit
