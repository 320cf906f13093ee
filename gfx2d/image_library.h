// Image libraries (".zil"): a table of named 8-bit images and one palette,
// stored in the relocatable asset container. Reading checks every record
// against the file at load, so drawing code can trust what it gets: names are
// not empty and end inside the file, plain pixels cover width x height bytes
// inside the file, and run-length streams cover the image exactly without
// running out of data. The writer lays header, table, names and pixels back
// to back, so a file whose parts overlap or leave bytes over (a count, size,
// flag or reference changed) is refused too.
//
// The writer beside the reader builds a library from images whose storage the
// caller chooses: run-length for images that scenes only blit, plain for
// images a scene reads by offset (glyph sheets, textures, full screens).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"          // core::Result, core::Status
#include "gfx2d/asset.h"          // AssetFile: the loaded container
#include "gfx2d/palette_file.h"   // PaletteData, kPaletteBytes

namespace gfx2d {

// Image record flag: the pixel data is run-length encoded.
inline constexpr std::uint8_t kImageRunLength = 0x01;

// Run-length codes: a byte below 0x80 is one pixel of that colour; 0x80 + n is
// followed by a colour byte and stands for n pixels (n = 0 stands for nothing).
inline constexpr std::uint8_t kRunCodeBase = 0x80;
inline constexpr std::size_t kMaxRunLength = 0x7F;

// One image of a loaded library. The views point into the library's own
// buffer and stay valid while the library lives (moving it keeps them).
struct Image {
    std::uint8_t flags = 0;             // bit 0: run-length encoded; others kept as stored
    std::uint8_t key = 0;               // palette index of the image's transparent parts
    std::uint16_t width = 0;            // pixels
    std::uint16_t height = 0;           // rows
    std::string_view name;              // without its NUL
    std::span<const std::uint8_t> data; // plain: width x height bytes, row stride width;
                                        // run-length: exactly the stream that covers the image

    bool run_length() const { return (flags & kImageRunLength) != 0; }
};

class ImageLibrary {
public:
    // Loads and checks a whole ".zil" file. Errors read "<file>: <problem>".
    static core::Result<ImageLibrary> load(std::span<const std::uint8_t> bytes, std::string_view file_name);

    ImageLibrary(ImageLibrary&&) = default;
    ImageLibrary& operator=(ImageLibrary&&) = default;
    ImageLibrary(const ImageLibrary&) = delete;
    ImageLibrary& operator=(const ImageLibrary&) = delete;

    const std::string& file_name() const { return m_file.file_name(); }
    std::size_t count() const { return m_images.size(); }
    std::span<const Image> images() const { return m_images; }

    // The first image, in stored order, whose name equals `name` byte for
    // byte (case-sensitive, whole name); nullptr when none does.
    const Image* find(std::string_view name) const;

    // The position in stored order of the image called `name`, checked to
    // start `frames` consecutive images (an animation's frames follow their
    // base). Errors read "<file>: no image "<name>"" or "<file>: "<name>"
    // needs N frames but the library ends after M".
    core::Result<std::size_t> index_of(std::string_view name, int frames = 1) const;

    // Image `index` in stored order; the caller keeps index < count().
    const Image& at(std::size_t index) const { return m_images[index]; }

    // The library palette: the 768 bytes at payload offset 10.
    std::span<const std::uint8_t, kPaletteBytes> palette() const {
        return m_file.bytes().subspan(m_palette_offset).first<kPaletteBytes>();
    }

private:
    ImageLibrary() = default;

    AssetFile m_file;
    std::vector<Image> m_images;
    std::size_t m_palette_offset = 0;  // file offset, checked at load
};

// The pixel at (x, y), decoding run-length data; fails outside the image.
core::Result<std::uint8_t> image_pixel(const Image& image, int x, int y);

// All width x height pixels, row by row, decoding run-length data.
std::vector<std::uint8_t> decode_image(const Image& image);

// ---------------------------------------------------------------------------
// Writer

enum class ImageStorage {
    Plain,      // width x height bytes, readable by offset
    RunLength,  // smaller; for images that are only blitted
};

// One image to write: `pixels` holds width x height plain bytes, row by row.
struct ImageSource {
    std::string name;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t key = 0;
    ImageStorage storage = ImageStorage::RunLength;
    std::span<const std::uint8_t> pixels;
};

// Run-length codes for `pixels`: single pixels of colour 0-127 as one byte,
// everything else as runs of at most 127.
std::vector<std::uint8_t> encode_run_length(std::span<const std::uint8_t> pixels);

// A whole ".zil" file with the images in the given order. Fails (naming the
// image) on a pixel count that is not width x height, an empty name or one
// holding a NUL, more images than the 16-bit count, or a palette component
// above 63.
core::Result<std::vector<std::uint8_t>> write_image_library(std::span<const ImageSource> images,
                                                            std::span<const std::uint8_t, kPaletteBytes> palette);

}  // namespace gfx2d
