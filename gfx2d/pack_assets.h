// Loading the 2D formats by name from the mounted pack.
#pragma once

#include <string_view>

#include "core/result.h"
#include "gfx2d/font.h"
#include "gfx2d/image_library.h"
#include "gfx2d/palette_file.h"

namespace gfx2d {

// Errors read "<file>: <problem>", "not in the pack" included.
core::Result<ImageLibrary> load_image_library(std::string_view name);
core::Result<PaletteData> load_palette(std::string_view name);
// The font's glyph sheet is looked up in `library`, which must outlive it.
core::Result<Font> load_font(std::string_view name, const ImageLibrary& library);

}  // namespace gfx2d
