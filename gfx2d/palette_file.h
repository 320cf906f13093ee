// Raw palette files (".pal"): exactly one palette array of 768 bytes, 256
// triples red, green, blue, each a 6-bit component 0 to 63. The same array
// sits inside every image library, so the check lives here for both.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"   // core::Result
#include "gfx2d/video.h"    // kPaletteBytes, kMaxComponent

namespace gfx2d {

// An owned palette array, as read from a file or built by a generator.
using PaletteData = std::array<std::uint8_t, kPaletteBytes>;

// Describes the first component above 63 ("colour 5 has green 64, above
// 63"), or nothing when every component is in range. A larger component would
// spill into the next channel when the palette is expanded to 8 bits.
std::optional<std::string> palette_fault(std::span<const std::uint8_t, kPaletteBytes> palette);

// Reads a ".pal" file: exactly 768 bytes, every component 0 to 63. Errors
// read "<file>: <problem>".
core::Result<PaletteData> read_palette_file(std::span<const std::uint8_t> bytes, std::string_view file_name);

// The bytes of a ".pal" file; fails on a component above 63.
core::Result<std::vector<std::uint8_t>> write_palette_file(std::span<const std::uint8_t, kPaletteBytes> palette);

}  // namespace gfx2d
