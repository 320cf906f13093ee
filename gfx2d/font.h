// Font libraries (".zuf") and text drawing. A font holds no pixels of its
// own: it names a glyph sheet, a plain image in an image library, and gives
// one or more character maps, each with a glyph number for every 7-bit code
// and a table of glyph rectangles in the sheet. Several maps carry several
// looks of the same letters.
//
// The reader checks the whole font at load (the sheet exists and is plain,
// every glyph a map uses lies inside the sheet), so drawing trusts it. Text
// is clipped to the screen; the pen advances by the full glyph width
// whatever was visible. The writer beside the reader builds ".zuf" files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"          // core::Result
#include "gfx2d/blit.h"           // Screen
#include "gfx2d/image_library.h"  // Image, ImageLibrary

namespace gfx2d {

inline constexpr std::size_t kFontCodes = 128;   // 7-bit character codes
inline constexpr std::uint8_t kNoGlyph = 0x80;   // a code without a glyph
inline constexpr int kMaxGlyphSize = 255;        // widths and heights, in pixels

// A glyph occupies columns x .. x + width - 1 of rows 0 .. height - 1 of
// the sheet: the sheet is one strip of glyphs side by side.
struct Glyph {
    std::uint16_t x = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    friend bool operator==(const Glyph&, const Glyph&) = default;
};

struct FontMap {
    std::array<std::uint8_t, kFontCodes> glyph_of{};  // glyph number per code, kNoGlyph for none
    std::vector<Glyph> glyphs;                        // by glyph number
};

class Font {
public:
    // Reads a ".zuf" file and looks its sheet up in `library` (which must
    // outlive the font). Refuses, with one "<file>: <problem>" message, a
    // damaged file, a sheet the library lacks or holds run-length encoded,
    // and a glyph that does not lie inside the sheet.
    static core::Result<Font> load(std::span<const std::uint8_t> bytes, std::string_view file_name,
                                   const ImageLibrary& library);

    const std::string& sheet_name() const { return m_sheet_name; }
    // The glyph sheet; a key colour taken from its pixels comes from
    // image_pixel(sheet(), x, y).
    const Image& sheet() const { return m_sheet; }
    std::size_t map_count() const { return m_maps.size(); }
    // Map `index` < map_count(). Its glyph table holds the glyphs up to the
    // highest glyph number the map uses.
    const FontMap& map(std::size_t index) const { return m_maps[index]; }

    // The glyph of `code` in map `map`; nullptr for a code of 0x80 or above,
    // a code the map gives no glyph, or a map the font lacks.
    const Glyph* glyph(int map, char code) const;

    // The height of glyph 0 of map 0: the font's line height (0 when map 0
    // has no glyph 0).
    int line_height() const;

private:
    Font() = default;

    std::string m_sheet_name;
    Image m_sheet;  // views into the library's own buffer
    std::vector<FontMap> m_maps;
};

// Draws `code` of map `map` with its top-left at (pen_x, y) and adds the
// glyph width to pen_x; a code without a glyph draws nothing and leaves the
// pen where it was.
void draw_glyph(const Font& font, char code, int map, Screen screen, int& pen_x, int y);
// The same, leaving sheet pixels equal to `key` out.
void draw_glyph_keyed(const Font& font, char code, int map, Screen screen, int& pen_x, int y, std::uint8_t key);

// The glyph's width, 0 when the code has no glyph.
int glyph_width(const Font& font, int map, char code);

// Every character of `text` up to its end or a NUL, with the pen starting
// at x; map 0 is the first map.
void draw_text(int x, int y, const Font& font, std::string_view text, int map, Screen screen);
void draw_text_keyed(int x, int y, const Font& font, std::string_view text, int map, Screen screen,
                     std::uint8_t key);

// The sum of the widths drawing would add: text centred on the screen
// starts at (320 - width) >> 1.
int text_width(const Font& font, int map, std::string_view text);

// ---------------------------------------------------------------------------
// Writer

struct FontSource {
    std::string sheet_name;      // an image in the library the font is loaded with
    std::vector<FontMap> maps;   // at least one
};

// A whole ".zuf" file. Fails (naming the map and code) on no maps or more
// than 255, an empty sheet name or one holding a NUL, a glyph number with no
// entry in its map's table, more than 256 glyphs in a table, or a glyph
// width or height outside 1 .. 255.
core::Result<std::vector<std::uint8_t>> write_font(const FontSource& font);

}  // namespace gfx2d
