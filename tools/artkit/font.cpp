// Pixel-font designer: glyph strings to a sheet strip and character maps.
#include "tools/artkit/font.h"

#include <algorithm>
#include <limits>

namespace artkit {

namespace {

// Paper is tested before any ink lookup, so an ink set for '.' or ' ' is never used in a glyph.
bool is_paper(char symbol) { return symbol == '.' || symbol == ' '; }

// Names a code for error messages. Printable ASCII is quoted, so 'A' gives "'A'". Any other code
// shows its unsigned value, so '\n' gives "code 10" and a char holding -1 gives "code 255".
std::string describe(char code) {
    if (code >= ' ' && code < 0x7F) return std::string("'") + code + "'";
    return "code " + std::to_string(static_cast<unsigned char>(code));
}

}  // namespace

// Returns the new map's index, counting from 0. Later glyph and copy_glyph calls fill this map,
// because add always writes to the last map.
int FontDesigner::add_map() {
    m_maps.emplace_back();
    return static_cast<int>(m_maps.size()) - 1;
}

// Copies the views into strings so both overloads share one set of checks.
core::Status FontDesigner::glyph(char code, std::initializer_list<std::string_view> rows) {
    return glyph(code, std::vector<std::string>(rows.begin(), rows.end()));
}

core::Status FontDesigner::glyph(char code, const std::vector<std::string>& rows) {
    const std::string which = "font: glyph " + describe(code);
    // The empty case is rejected before rows[0] is read below.
    if (rows.empty() || rows.size() > kMaxGlyphSize) return core::Error{which + " needs 1 to 255 rows"};
    Bitmap bitmap;
    // Row 0 fixes the width, and every later row must match it.
    bitmap.width = static_cast<int>(rows[0].size());
    bitmap.height = static_cast<int>(rows.size());
    if (bitmap.width == 0 || bitmap.width > kMaxGlyphSize) return core::Error{which + " needs 1 to 255 columns"};
    for (std::size_t y = 0; y < rows.size(); ++y) {
        if (static_cast<int>(rows[y].size()) != bitmap.width) {
            return core::Error{which + ": row " + std::to_string(y) + " is " + std::to_string(rows[y].size()) +
                               " wide, row 0 is " + std::to_string(bitmap.width)};
        }
        for (char symbol : rows[y]) {
            if (is_paper(symbol)) {
                bitmap.cells.push_back(m_paper);
                continue;
            }
            // The colour is resolved now and the bitmap keeps palette indices. A later set_ink on
            // the same symbol does not change glyphs already given.
            const auto ink = m_inks.find(symbol);
            // Any failure returns before add, so a bad glyph leaves the map unchanged.
            if (ink == m_inks.end()) return core::Error{which + ": no ink for symbol '" + std::string(1, symbol) + "'"};
            bitmap.cells.push_back(ink->second);
        }
    }
    return add(code, std::move(bitmap));
}

// Finds `code` in map `from` and adds an equal bitmap to the current map, so build gives both the
// same sheet column. If `from` is the current map and already holds `code`, add reports it as
// given twice.
core::Status FontDesigner::copy_glyph(char code, int from) {
    const std::string which = "font: glyph " + describe(code);
    if (from < 0 || from >= static_cast<int>(m_maps.size())) return core::Error{which + ": no map " + std::to_string(from)};
    for (const auto& [other, bitmap] : m_maps[static_cast<std::size_t>(from)].glyphs) {
        if (other == code) return add(code, bitmap);
    }
    return core::Error{which + " is not in map " + std::to_string(from)};
}

core::Status FontDesigner::add(char code, Bitmap bitmap) {
    const std::string which = "font: glyph " + describe(code);
    // The cast makes negative chars large values, so they fail this test instead of slipping under
    // it.
    if (static_cast<unsigned char>(code) >= kFontCodes) return core::Error{which + " is not a 7-bit code"};
    // A glyph given before any add_map opens map 0.
    if (m_maps.empty()) add_map();
    MapDraft& map = m_maps.back();
    for (const auto& given : map.glyphs) {
        if (given.first == code) {
            return core::Error{which + " is given twice in map " + std::to_string(m_maps.size() - 1)};
        }
    }
    map.glyphs.emplace_back(code, std::move(bitmap));
    return core::success();
}

// `placed` points into m_maps' bitmaps. Nothing changes m_maps during this const call, so the
// pointers stay valid.
core::Result<FontDesign> FontDesigner::build() const {
    // Sheet places of the distinct bitmaps, in first-use order.
    std::vector<const Bitmap*> placed;
    std::vector<int> columns;
    int width = 0, height = 0;
    auto place_of = [&](const Bitmap& bitmap) {
        for (std::size_t i = 0; i < placed.size(); ++i) {
            // Equality compares width, height and every cell. For example, with widths 3 and 4
            // placed at columns 0 and 3, a later bitmap equal to the first returns 0 and the sheet
            // stays 7 wide.
            if (*placed[i] == bitmap) return columns[i];
        }
        placed.push_back(&bitmap);
        columns.push_back(width);
        width += bitmap.width;
        height = std::max(height, bitmap.height);
        return columns.back();
    };

    FontDesign design;
    design.paper = m_paper;
    for (const MapDraft& draft : m_maps) {
        FontMap map;
        // Codes never given in this map keep kNoGlyph.
        map.glyph_of.fill(kNoGlyph);
        for (const auto& [code, bitmap] : draft.glyphs) {
            // The glyph number is the glyph's position in this map's own order, not its sheet
            // column.
            map.glyph_of[static_cast<std::size_t>(code)] = static_cast<std::uint8_t>(map.glyphs.size());
            // The clamp only keeps the cast from wrapping; a sheet that wide is rejected below
            // anyway.
            map.glyphs.push_back({static_cast<std::uint16_t>(std::min(place_of(bitmap), 0xFFFF)),
                                  static_cast<std::uint16_t>(bitmap.width), static_cast<std::uint16_t>(bitmap.height)});
        }
        design.maps.push_back(map);
    }
    // Only place_of fills `placed`, so this catches both no maps and maps without glyphs.
    if (placed.empty()) return core::Error{"font: no glyphs given"};
    if (width > std::numeric_limits<std::uint16_t>::max()) {
        return core::Error{"font: the sheet is " + std::to_string(width) + " pixels wide, more than 16 bits hold"};
    }
    // The paper fill shows below any glyph shorter than the tallest, since every glyph starts at
    // row 0.
    design.sheet = Canvas(width, height, m_paper);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Bitmap& bitmap = *placed[i];
        for (int y = 0; y < bitmap.height; ++y) {
            for (int x = 0; x < bitmap.width; ++x) {
                // Cells are row-major, so cell (x, y) is at y * width + x.
                design.sheet.at(columns[i] + x, y) = bitmap.cells[static_cast<std::size_t>(y * bitmap.width + x)];
            }
        }
    }
    return design;
}

}  // namespace artkit
