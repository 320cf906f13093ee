// Font designs to ".zuf" files through the gfx2d font writer.
#include "tools/artkit/font_file.h"

#include "tools/artkit/png.h"  // write_file

namespace artkit {

// Only the maps and the name are read. The design's sheet canvas and paper colour do not go into
// the source.
gfx2d::FontSource font_source(const FontDesign& design, std::string_view sheet_name) {
    gfx2d::FontSource source;
    source.sheet_name = std::string(sheet_name);
    source.maps = design.maps;
    return source;
}

core::Result<std::vector<std::uint8_t>> font_bytes(const FontDesign& design, std::string_view sheet_name) {
    return gfx2d::write_font(font_source(design, sheet_name));
}

core::Status write_font_file(const std::string& path, const FontDesign& design, std::string_view sheet_name) {
    auto bytes = font_bytes(design, sheet_name);
    // Prefixes the writer's message with the path, as in "out/font.zuf: ...".
    if (!bytes.ok()) return core::Error{path + ": " + bytes.error()};
    return write_file(path, bytes.value());
}

}  // namespace artkit
