// Building an image library from named images in a stated order: each image
// is a canvas of palette indices with its key colour and the storage its
// scene needs (run-length where the scene only blits it, plain where the
// scene reads pixels by offset). Writes the ".zil" through the gfx2d writer,
// and a contact sheet of what was written, read back, for review.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"            // core::Result, core::Status
#include "gfx2d/image_library.h"    // gfx2d::ImageStorage
#include "gfx2d/palette_file.h"     // gfx2d::PaletteData
#include "tools/artkit/grid.h"      // Canvas

namespace artkit {

class LibraryBuilder {
public:
    explicit LibraryBuilder(const gfx2d::PaletteData& palette) : m_palette(palette) {}

    // Appends an image. Names are lower-case words of letters and digits
    // joined by single hyphens or underscores ("logo-bg", "room-city-64c",
    // "additive_blend_lut"), unique within the library; sizes fit 16 bits.
    core::Status add(std::string_view name, const Canvas& image, std::uint8_t key, gfx2d::ImageStorage storage);

    std::size_t count() const { return m_images.size(); }
    const gfx2d::PaletteData& palette() const { return m_palette; }

    // The ".zil" file.
    core::Result<std::vector<std::uint8_t>> bytes() const;
    // Writes the ".zil" to `path`.
    core::Status write(const std::string& path) const;
    // Writes the library's contact sheet, decoded from the written bytes.
    core::Status write_contact_sheet(const std::string& png_path, int scale = 3) const;

private:
    struct Entry {
        std::string name;
        Canvas pixels;
        std::uint8_t key = 0;
        gfx2d::ImageStorage storage = gfx2d::ImageStorage::RunLength;
    };
    gfx2d::PaletteData m_palette;
    std::vector<Entry> m_images;
};

// Writes a ".pal" file (768 bytes, components 0-63).
core::Status write_palette(const std::string& path, const gfx2d::PaletteData& palette);

// Whether `name` follows the image naming rule above.
bool is_image_name(std::string_view name);

}  // namespace artkit
