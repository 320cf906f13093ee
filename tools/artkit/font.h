// Pixel fonts designed in source: each glyph is a few strings, one per row,
// drawn with symbols for ink and '.' (or ' ') for paper. A font has one or
// more character maps (looks of the same letters); the designer lays every
// distinct glyph side by side on one sheet strip from row 0, as the font
// format wants, and gives each map its glyph numbers and glyph table.
//
//   FontDesigner font(kPaper);
//   font.set_ink('#', ink);
//   font.add_map();
//   font.glyph('A', {".#.",
//                    "#.#",
//                    "###",
//                    "#.#"});
//
// The first glyph given to the first map is glyph 0 of map 0, whose height
// is the font's line height.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"        // core::Result, core::Status
#include "gfx2d/font.h"         // the font format's maps and glyphs
#include "tools/artkit/grid.h"  // Canvas

namespace artkit {

using gfx2d::FontMap;
using gfx2d::kFontCodes;
using gfx2d::kMaxGlyphSize;
using gfx2d::kNoGlyph;
using FontGlyph = gfx2d::Glyph;

// What the font library writer takes: the sheet (to be stored as a plain
// image, keyed by the paper colour) and the maps.
struct FontDesign {
    Canvas sheet;
    std::uint8_t paper = 0;
    std::vector<FontMap> maps;
};

class FontDesigner {
public:
    explicit FontDesigner(std::uint8_t paper) : m_paper(paper) {}

    // `symbol` in glyph rows stands for palette index `colour`.
    void set_ink(char symbol, std::uint8_t colour) { m_inks[symbol] = colour; }

    // Starts the next character map; glyphs go to the last map started.
    // Returns its number.
    int add_map();

    // The glyph of `code` in the current map. Rows must be 1-255 of equal
    // length 1-255, made of ink symbols and paper ('.' or ' ').
    core::Status glyph(char code, std::initializer_list<std::string_view> rows);
    core::Status glyph(char code, const std::vector<std::string>& rows);

    // Gives `code` in the current map the same glyph as in map `from`.
    core::Status copy_glyph(char code, int from);

    // The sheet and the maps. Identical glyph bitmaps share one place on the
    // sheet. Fails when no glyph was given or the sheet outgrows 16 bits.
    core::Result<FontDesign> build() const;

private:
    struct Bitmap {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> cells;
        friend bool operator==(const Bitmap&, const Bitmap&) = default;
    };
    struct MapDraft {
        std::vector<std::pair<char, Bitmap>> glyphs;  // in the order given
    };
    core::Status add(char code, Bitmap bitmap);

    std::uint8_t m_paper;
    std::map<char, std::uint8_t> m_inks;
    std::vector<MapDraft> m_maps;
};

}  // namespace artkit
