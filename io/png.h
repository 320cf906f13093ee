// PNG writer: 8-bit indexed pictures with their palette (the demo's own
// frames), and 8-bit RGB pictures. Compressed with zlib, so a capture of a
// whole run stays small; the same picture gives the same bytes.
// PNG reader: 8-bit indexed pictures, the kind a capture writes, so tools and
// tests can read a capture back.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/result.h"

namespace io {

// width x height indices, and 256 colours as r, g, b bytes (0-255 each).
std::vector<std::uint8_t> encode_png_indexed(int width, int height, std::span<const std::uint8_t> indices,
                                             std::span<const std::uint8_t, 768> palette_rgb8);
// width x height pixels of r, g, b bytes.
std::vector<std::uint8_t> encode_png_rgb(int width, int height, std::span<const std::uint8_t> rgb);

// An 8-bit indexed picture as read back: indices row by row, and the palette
// as r, g, b bytes (as many entries as the file holds, at most 256).
struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices;
    std::vector<std::uint8_t> palette_rgb8;
};

// Reads a non-interlaced 8-bit indexed PNG (any row filter). Anything else,
// a chunk that runs past the end, a bad checksum, pixel data of the wrong
// size or an index past the palette is refused with one short message.
core::Result<IndexedPicture> decode_png_indexed(std::span<const std::uint8_t> file);

}  // namespace io
