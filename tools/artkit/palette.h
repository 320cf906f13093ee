// Palettes built as named ramps, dark to light, in 6-bit components. The
// production's master ramps are available by name; a scene adds the ramps it
// needs (whole, resampled to fewer steps, or its own), places ramps at fixed
// indices where its palette tricks need them, and reserves blocks it fills at
// run time. Images are then drawn in ramp indices (Range).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"          // core::Result
#include "gfx2d/palette_file.h"   // gfx2d::PaletteData
#include "tools/artkit/grid.h"    // Rgb

namespace artkit {

inline constexpr int kPaletteSize = 256;
inline constexpr int kComponentMax = 63;

// One palette entry, components 0 to 63.
struct Rgb6 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    friend bool operator==(Rgb6, Rgb6) = default;
};

inline Rgb to_rgb(Rgb6 c) { return {float(c.r), float(c.g), float(c.b)}; }
// Rounded to nearest and clamped to 0-63.
Rgb6 to_rgb6(Rgb c);

struct Ramp {
    std::string name;
    std::vector<Rgb6> steps;  // dark to light
};

// A block of palette indices: first, first + 1, ..., first + count - 1.
struct Range {
    int first = 0;
    int count = 0;

    int at(int step) const { return first + step; }  // step 0 = darkest
    int last() const { return first + count - 1; }
    bool contains(int index) const { return index >= first && index < first + count; }
    std::uint8_t index(int step) const { return static_cast<std::uint8_t>(first + step); }
};

// The master ramps: night, violet, cyan, magenta, amber, skin, hair, hoodie,
// steel, red, fire, green, grey.
std::span<const Ramp> master_ramps();
// The master ramp of that name (exact), or an error listing the names.
core::Result<Ramp> master_ramp(std::string_view name);

// `steps` colours spread evenly along the ramp, ends kept, interpolated
// linearly in RGB and rounded. steps must be at least 1 (1 gives the middle).
Ramp resample(const Ramp& ramp, int steps);
// A ramp of `steps` colours from `from` to `to` inclusive.
Ramp blend(std::string name, Rgb6 from, Rgb6 to, int steps);
// A ramp through several key colours, `steps` in all, evenly spaced.
Ramp blend_through(std::string name, std::span<const Rgb6> keys, int steps);

class PaletteBuilder {
public:
    // Appends the ramp at the first free index after everything placed so far.
    core::Result<Range> add(const Ramp& ramp);
    // A master ramp by name; steps > 0 resamples it to that many steps.
    core::Result<Range> add_master(std::string_view name, int steps = 0);
    // Puts the ramp at `first` exactly (for ranges a scene addresses by number).
    core::Result<Range> place(const Ramp& ramp, int first);
    // Claims `count` entries under `name`, black, for a scene to fill later.
    core::Result<Range> reserve(std::string_view name, int count);
    core::Result<Range> reserve_at(std::string_view name, int first, int count);

    // The range added under `name`.
    std::optional<Range> range(std::string_view name) const;
    // One entry; unused entries are black.
    Rgb6 colour(int index) const { return m_entries[static_cast<std::size_t>(index)]; }
    int next_free() const { return m_next; }

    gfx2d::PaletteData palette() const;

private:
    struct Named {
        std::string name;
        Range range;
    };
    core::Result<Range> claim(std::string_view name, int first, int count);

    std::vector<Rgb6> m_entries = std::vector<Rgb6>(kPaletteSize);
    std::vector<bool> m_used = std::vector<bool>(kPaletteSize, false);
    std::vector<Named> m_ranges;
    int m_next = 0;
};

// The palette data as colours, for quantising and previews.
std::vector<Rgb> palette_colours(std::span<const std::uint8_t, gfx2d::kPaletteBytes> palette);

}  // namespace artkit
