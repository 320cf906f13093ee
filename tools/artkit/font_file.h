// Font designs to ".zuf" files: the designer's maps handed to the gfx2d
// font writer, with the sheet name the scene's library stores the glyph
// strip under.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"         // core::Result, core::Status
#include "gfx2d/font.h"          // gfx2d::FontSource
#include "tools/artkit/font.h"   // FontDesign

namespace artkit {

// The font file's view of a design: its maps, glyph for glyph, naming the
// sheet `sheet_name`.
gfx2d::FontSource font_source(const FontDesign& design, std::string_view sheet_name);

// The ".zuf" bytes of a design (the writer's checks apply).
core::Result<std::vector<std::uint8_t>> font_bytes(const FontDesign& design, std::string_view sheet_name);

// Writes the ".zuf" to `path`.
core::Status write_font_file(const std::string& path, const FontDesign& design, std::string_view sheet_name);

}  // namespace artkit
