// Lays a capture's frames out as one RGB picture: left to right in rows of a
// given number of columns, each frame through its own palette, with a dark
// border around and between them. The same frames give the same bytes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/result.h"
#include "io/png.h"

namespace contact_strip {

// Pixels between frames and around the strip, and their colour.
constexpr int kGap = 4;
constexpr std::uint8_t kGapGrey = 24;

struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // r, g, b bytes, row by row
};

// Every frame must have the size of the first; columns is at least 1 (fewer
// frames than columns make one shorter row).
core::Result<RgbPicture> compose(std::span<const io::IndexedPicture> frames, int columns);

}  // namespace contact_strip
