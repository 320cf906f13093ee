// Image blitters: put image records of a loaded library into a 320 x 200
// picture, opaque or with one key colour left out, decoding run-length
// images on the fly. Every draw is clipped to the picture, so an image
// placed partly (or wholly) off the screen writes only its visible pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/result.h"          // core::Result
#include "gfx2d/image_library.h"  // Image, ImageLibrary
#include "gfx2d/video.h"          // kScreenPixels, framebuffer

namespace gfx2d {

// A 320 x 200 picture of palette indices, row stride 320, row 0 at the top:
// what every blitter, line, text and sprite draws into.
using Screen = std::span<std::uint8_t, kScreenPixels>;

// Framebuffer `index` (0 or 1) of the video layer as a Screen; effects take
// screen(0) at the top of each frame, after the video layer is up.
inline Screen screen(int index = 0) { return Screen(framebuffer(index), kScreenPixels); }

// A rectangle of plain pixels: `width` x `height` bytes whose rows lie
// `stride` bytes apart in `pixels`. A whole plain image is one; a glyph is
// one cut from its sheet.
struct PixelBlock {
    std::span<const std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    int stride = 0;
};

// Copies the block with its top-left pixel at (x, y), clipped to the
// screen; the keyed form leaves pixels equal to `key` out. A block whose
// pixels fall short of its rows draws nothing.
void draw_block(const PixelBlock& block, Screen screen, int x, int y);
void draw_block_keyed(const PixelBlock& block, Screen screen, int x, int y, std::uint8_t key);

// Opaque draw with the image's top-left pixel at (x, y). Plain and
// run-length images alike; only the part on the screen is written.
void draw_image(const Image& image, Screen screen, int x, int y);

// As draw_image, but pixels equal to `key` keep the screen's value. A key
// taken from one of the image's own pixels comes from image_pixel(), since
// the raw bytes of a run-length image are codes, not colours.
void draw_image_keyed(const Image& image, Screen screen, int x, int y, std::uint8_t key);

// The column and the row that centre an image on the screen (halves rounded
// down, so an odd leftover pixel goes to the right or the bottom).
inline int centred_x(const Image& image) { return (kScreenWidth - image.width) >> 1; }
inline int centred_y(const Image& image) { return (kScreenHeight - image.height) >> 1; }

// The key colour of an image drawn with its top-left pixel's colour left
// out, as the coder's frames, the logo and the font sheets are. The library
// form names the library's file in its error: "<file>: <problem>".
core::Result<std::uint8_t> corner_key(const Image& image);
core::Result<std::uint8_t> corner_key(const ImageLibrary& library, std::size_t index);

}  // namespace gfx2d
