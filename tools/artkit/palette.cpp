// Ramps and palette building.
#include "tools/artkit/palette.h"

#include <algorithm>
#include <cmath>

namespace artkit {

namespace {

// Shadows lean to blue-violet, light to amber or white; neon cyan and magenta
// saturate only at their top steps; pure white stays for flashes.
const std::vector<Ramp>& masters() {
    // A function-local static, built on first use and shared afterwards. The 13 ramps differ in
    // length, from 4 steps ("hair") to 10 ("fire").
    static const std::vector<Ramp> ramps = {
        {"night", {{1, 1, 4}, {3, 3, 9}, {5, 5, 13}, {7, 8, 19}, {10, 11, 25}, {13, 15, 31}, {17, 20, 36}, {22, 26, 42}}},
        {"violet", {{4, 1, 8}, {8, 3, 15}, {13, 6, 22}, {19, 9, 29}, {27, 13, 37}, {35, 20, 44}, {43, 27, 50}, {50, 36, 56}}},
        {"cyan", {{0, 6, 10}, {0, 13, 20}, {1, 22, 31}, {3, 32, 42}, {9, 44, 54}, {25, 54, 60}, {42, 61, 63}, {56, 63, 63}}},
        {"magenta", {{10, 0, 10}, {20, 1, 19}, {31, 4, 28}, {42, 7, 38}, {52, 13, 46}, {59, 25, 54}, {62, 39, 59}, {63, 52, 62}}},
        {"amber", {{12, 4, 2}, {22, 8, 3}, {32, 14, 3}, {42, 22, 5}, {50, 30, 7}, {57, 39, 13}, {61, 47, 21}, {63, 56, 34}}},
        {"skin", {{14, 6, 8}, {26, 12, 12}, {40, 22, 18}, {50, 32, 24}, {58, 42, 32}, {62, 52, 42}}},
        {"hair", {{3, 2, 4}, {8, 5, 8}, {14, 9, 12}, {20, 14, 16}}},
        {"hoodie", {{6, 3, 12}, {12, 7, 22}, {20, 12, 32}, {30, 20, 42}, {40, 30, 50}}},
        {"steel", {{4, 5, 8}, {8, 10, 14}, {13, 15, 20}, {19, 21, 27}, {27, 29, 35}, {35, 37, 43}, {43, 45, 51}, {52, 54, 58}}},
        {"red", {{12, 0, 2}, {22, 1, 3}, {32, 2, 5}, {42, 4, 6}, {52, 7, 8}, {59, 17, 13}, {63, 31, 23}, {63, 48, 40}}},
        {"fire", {{8, 2, 2}, {19, 3, 2}, {31, 6, 2}, {44, 10, 2}, {53, 19, 3}, {60, 30, 6}, {63, 42, 10}, {63, 53, 25}, {63, 60, 40}, {63, 63, 56}}},
        {"green", {{1, 6, 4}, {3, 14, 8}, {6, 26, 12}, {14, 40, 16}, {30, 54, 24}, {48, 63, 40}}},
        {"grey", {{0, 0, 0}, {9, 9, 9}, {18, 18, 18}, {27, 27, 27}, {36, 36, 36}, {45, 45, 45}, {54, 54, 54}, {63, 63, 63}}},
    };
    return ramps;
}

// Rounds to nearest, with halves away from zero, then clamps. So 12.5 gives 13, 63.6 gives 63 and
// -0.4 gives 0.
std::uint8_t component6(float v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, long{kComponentMax}));
}

// Only the upper bound is tested.
bool in_range(Rgb6 c) { return c.r <= kComponentMax && c.g <= kComponentMax && c.b <= kComponentMax; }

}  // namespace

Rgb6 to_rgb6(Rgb c) { return {component6(c.r), component6(c.g), component6(c.b)}; }

std::span<const Ramp> master_ramps() { return masters(); }

// Returns a copy. The error lists every master name, as in "no master ramp "blue" (there are
// night, violet, ...)".
core::Result<Ramp> master_ramp(std::string_view name) {
    for (const Ramp& ramp : masters()) {
        if (ramp.name == name) return ramp;
    }
    std::string known;
    for (const Ramp& ramp : masters()) known += (known.empty() ? "" : ", ") + ramp.name;
    return core::Error{"no master ramp \"" + std::string(name) + "\" (there are " + known + ")"};
}

// Spreads `steps` evenly from the first key to the last. With 3 keys and 5 steps, `along` is 0,
// 0.5, 1, 1.5 and 2. The key is capped at 1, so the last step becomes key 1 with t = 1, which is
// exactly keys[2]. One step takes the midpoint, avoiding steps - 1 = 0. A single key repeats it.
// No keys, or no steps, gives an empty ramp.
Ramp blend_through(std::string name, std::span<const Rgb6> keys, int steps) {
    Ramp ramp{std::move(name), {}};
    if (keys.empty() || steps <= 0) return ramp;
    const int segments = static_cast<int>(keys.size()) - 1;
    for (int i = 0; i < steps; ++i) {
        const float along = steps == 1 ? 0.5f * segments : float(i) * float(segments) / float(steps - 1);
        const int key = std::min(static_cast<int>(along), std::max(segments - 1, 0));
        const float t = along - float(key);
        const Rgb from = to_rgb(keys[static_cast<std::size_t>(key)]);
        const Rgb to = to_rgb(keys[static_cast<std::size_t>(std::min(key + 1, segments))]);
        ramp.steps.push_back(to_rgb6(lerp(from, to, t)));
    }
    return ramp;
}

// The ends are kept exactly. For example, 8 steps resampled to 4 take positions 0, 7/3, 14/3 and
// 7.
Ramp resample(const Ramp& ramp, int steps) { return blend_through(ramp.name, ramp.steps, steps); }

// Two keys make one segment, so this is a plain linear ramp.
Ramp blend(std::string name, Rgb6 from, Rgb6 to, int steps) {
    const Rgb6 keys[] = {from, to};
    return blend_through(std::move(name), keys, steps);
}

// ---------------------------------------------------------------------------

core::Result<Range> PaletteBuilder::claim(std::string_view name, int first, int count) {
    // All checks run before anything is marked, so a failed claim leaves the builder unchanged.
    const std::string which = "palette: ramp \"" + std::string(name) + "\"";
    if (count <= 0) return core::Error{which + " has no colours"};
    if (first < 0 || first + count > kPaletteSize) {
        return core::Error{which + " of " + std::to_string(count) + " colours at " + std::to_string(first) +
                           " does not fit in " + std::to_string(kPaletteSize)};
    }
    if (range(name)) return core::Error{which + " is added twice"};
    for (int i = first; i < first + count; ++i) {
        if (m_used[static_cast<std::size_t>(i)]) {
            return core::Error{which + " at " + std::to_string(first) + " overlaps entry " + std::to_string(i) +
                               ", already taken"};
        }
    }
    for (int i = first; i < first + count; ++i) m_used[static_cast<std::size_t>(i)] = true;
    const Range claimed{first, count};
    m_ranges.push_back({std::string(name), claimed});
    // m_next only moves forward. A claim at 200 for 8 sends later add and reserve calls to 208,
    // even while entries below 200 are free.
    m_next = std::max(m_next, first + count);
    return claimed;
}

core::Result<Range> PaletteBuilder::place(const Ramp& ramp, int first) {
    // Components are checked before the claim, so a bad ramp takes no entries.
    for (const Rgb6& step : ramp.steps) {
        if (!in_range(step)) return core::Error{"palette: ramp \"" + ramp.name + "\" has a component above 63"};
    }
    auto claimed = claim(ramp.name, first, static_cast<int>(ramp.steps.size()));
    if (!claimed) return claimed;
    std::copy(ramp.steps.begin(), ramp.steps.end(), m_entries.begin() + first);
    return claimed;
}

core::Result<Range> PaletteBuilder::add(const Ramp& ramp) { return place(ramp, m_next); }

core::Result<Range> PaletteBuilder::add_master(std::string_view name, int steps) {
    auto ramp = master_ramp(name);
    if (!ramp) return core::Error{"palette: " + ramp.error()};
    // Zero or negative `steps` keeps the master's own step count.
    return add(steps > 0 ? resample(ramp.value(), steps) : ramp.value());
}

// Claims entries without writing colours into them.
core::Result<Range> PaletteBuilder::reserve(std::string_view name, int count) { return claim(name, m_next, count); }

core::Result<Range> PaletteBuilder::reserve_at(std::string_view name, int first, int count) {
    return claim(name, first, count);
}

// Linear lookup. claim refuses a name twice, so at most one entry matches.
std::optional<Range> PaletteBuilder::range(std::string_view name) const {
    for (const Named& named : m_ranges) {
        if (named.name == name) return named.range;
    }
    return std::nullopt;
}

gfx2d::PaletteData PaletteBuilder::palette() const {
    // Entry i fills bytes 3i, 3i + 1 and 3i + 2 as r, g, b.
    gfx2d::PaletteData data{};
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        data[3 * i] = m_entries[i].r;
        data[3 * i + 1] = m_entries[i].g;
        data[3 * i + 2] = m_entries[i].b;
    }
    return data;
}

std::vector<Rgb> palette_colours(std::span<const std::uint8_t, gfx2d::kPaletteBytes> palette) {
    std::vector<Rgb> colours(kPaletteSize);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // The inverse of palette(): each byte becomes a float in the same 0-63 unit.
        colours[i] = {float(palette[3 * i]), float(palette[3 * i + 1]), float(palette[3 * i + 2])};
    }
    return colours;
}

}  // namespace artkit
