// PNG output for looking at art (through the program's PNG writer), palette
// previews, and contact sheets that show
// every image of a library at 3x with its name.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/result.h"             // core::Result, core::Status
#include "gfx2d/image_library.h"     // gfx2d::ImageLibrary
#include "gfx2d/palette_file.h"      // gfx2d::kPaletteBytes
#include "tools/artkit/grid.h"       // Grid, Canvas

namespace artkit {

struct Rgb8 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(Rgb8, Rgb8) = default;
};
using Picture = Grid<Rgb8>;

// The 8-bit colour of a 6-bit component triple, expanded as the video layer
// does: (v << 2) | (v >> 4).
Rgb8 expand(std::uint8_t r, std::uint8_t g, std::uint8_t b);

// The canvas through the palette, each pixel `scale` x `scale`.
Picture render(const Canvas& canvas, std::span<const std::uint8_t, gfx2d::kPaletteBytes> palette, int scale = 1);

std::vector<std::uint8_t> encode_png(const Picture& picture);
core::Status write_png(const std::string& path, const Picture& picture);

// Every image of the library in stored order at `scale`, each with its name
// under it; key-coloured pixels show as a grey checkerboard so transparency
// can be seen. Rows wrap at about 1280 pixels.
Picture contact_sheet(const gfx2d::ImageLibrary& library, int scale = 3);

// Writes bytes to a file, creating its directory.
core::Status write_file(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace artkit
