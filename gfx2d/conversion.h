// The presentation's palette conversion: a picture of palette indices into
// 0x00RRGGBB pixels, one table look-up per pixel. It runs on every frame,
// so on processors with byte permutes (AVX-512 VBMI) it takes 64 pixels a
// step; the plain loop stays beside it as the reference.
#pragma once

#include <cstdint>
#include <span>

namespace gfx2d {

// out[i] = palette[picture[i]] for every pixel; `out` holds at least as
// many pixels as the picture.
void convert_picture(std::span<const std::uint8_t> picture, std::span<const std::uint32_t, 256> palette,
                     std::span<std::uint32_t> out);

// The same, one pixel at a time: what convert_picture must equal.
void convert_picture_plain(std::span<const std::uint8_t> picture, std::span<const std::uint32_t, 256> palette,
                           std::span<std::uint32_t> out);

// Whether convert_picture takes 64 pixels a step on this processor (for
// palettes whose entries' top bytes are 0, as every palette the video
// layer makes; others take the plain loop).
bool has_vector_conversion();

}  // namespace gfx2d
