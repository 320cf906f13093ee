// PNG writer: 8-bit indexed pictures with their palette (the demo's own
// frames), and 8-bit RGB pictures. Compressed with zlib, so a capture of a
// whole run stays small; the same picture gives the same bytes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace io {

// width x height indices, and 256 colours as r, g, b bytes (0-255 each).
std::vector<std::uint8_t> encode_png_indexed(int width, int height, std::span<const std::uint8_t> indices,
                                             std::span<const std::uint8_t, 768> palette_rgb8);
// width x height pixels of r, g, b bytes.
std::vector<std::uint8_t> encode_png_rgb(int width, int height, std::span<const std::uint8_t> rgb);

}  // namespace io
