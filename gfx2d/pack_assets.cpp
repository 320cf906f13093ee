// Pack lookups in front of the 2D format readers.
#include "gfx2d/pack_assets.h"

#include <string>

#include "io/pack.h"

namespace gfx2d {
namespace {

// Gives the bytes only when a pack is mounted and holds `name`; an unmounted pack and a missing
// entry both give the same "<name>: not in the pack" error.
core::Result<std::vector<std::uint8_t>> load_bytes(std::string_view name) {
    auto bytes = io::mounted() ? io::pack().load(name) : std::nullopt;
    if (!bytes) return core::Error{std::string(name) + ": not in the pack"};
    return std::move(*bytes);
}

}  // namespace

core::Result<ImageLibrary> load_image_library(std::string_view name) {
    auto bytes = load_bytes(name);
    // The lookup error is passed on unchanged, so a missing file reads the same whichever format
    // was asked for.
    if (!bytes) return core::Error{bytes.error()};
    return ImageLibrary::load(bytes.value(), name);
}

core::Result<PaletteData> load_palette(std::string_view name) {
    auto bytes = load_bytes(name);
    if (!bytes) return core::Error{bytes.error()};
    return read_palette_file(bytes.value(), name);
}

// The library is handed on to Font::load, which looks the glyph sheet up in it.
core::Result<Font> load_font(std::string_view name, const ImageLibrary& library) {
    auto bytes = load_bytes(name);
    if (!bytes) return core::Error{bytes.error()};
    return Font::load(bytes.value(), name, library);
}

}  // namespace gfx2d
