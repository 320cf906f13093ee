// Font libraries: checked reader, text drawing and writer.
#include "gfx2d/font.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace gfx2d {

namespace {

// Payload layout.
constexpr std::size_t kUninterpretedPrefix = 4;
// Offsets from the payload start. Each reference field takes four bytes, which is why the maps
// reference at 13 ends the 17-byte header.
constexpr std::size_t kSheetNameField = 4;
constexpr std::size_t kSheetRecordField = 8;  // a slot for the sheet record; the Font holds it instead
// The map count is a single byte, so a font holds at most 255 maps (kMaxMaps), and the reader
// turns a count of 0 into an error.
constexpr std::size_t kMapCountField = 12;
constexpr std::size_t kMapsField = 13;
constexpr std::size_t kHeaderSize = 17;

// Character map layout.
constexpr std::size_t kMapSize = 137;
// Offsets inside one map record: the glyph numbers, one per character code, start at 4, and the
// glyph table reference closes the record at 133.
constexpr std::size_t kMapGlyphNumbers = 4;
constexpr std::size_t kMapUninterpreted = 1;  // between the numbers and the table reference
constexpr std::size_t kMapTableField = 133;

// Glyph layout.
constexpr std::size_t kGlyphSize = 6;
// Each glyph entry is three little-endian 16-bit fields: the glyph's column in the sheet, its
// width and its height.
constexpr std::size_t kGlyphX = 0;
constexpr std::size_t kGlyphWidth = 2;
constexpr std::size_t kGlyphHeight = 4;

constexpr std::size_t kMaxMaps = std::numeric_limits<std::uint8_t>::max();
constexpr std::size_t kMaxGlyphs = 256;  // glyph numbers are bytes

// Names a code in error texts and adds the character itself for printable ASCII: 65 gives
// "character 65 'A'", 10 gives just "character 10".
std::string describe_code(std::size_t code) {
    const bool printable = code >= 0x20 && code < 0x7F;
    return "character " + std::to_string(code) + (printable ? std::string(" '") + static_cast<char>(code) + "'" : "");
}

// The highest glyph number the map uses, or -1 when it uses none.
int highest_glyph(const FontMap& map) {
    // Starts below every glyph number, so a map that uses none reports -1; entries equal to
    // kNoGlyph are skipped.
    int highest = -1;
    for (std::uint8_t number : map.glyph_of) {
        if (number != kNoGlyph) highest = std::max<int>(highest, number);
    }
    return highest;
}

// Why a glyph cannot be stored, or nothing: the rule the reader and the
// writer share. A glyph of no pixels or wider than a byte counts was never
// written.
std::optional<std::string> glyph_fault(const Glyph& glyph) {
    if (glyph.width >= 1 && glyph.width <= kMaxGlyphSize && glyph.height >= 1 && glyph.height <= kMaxGlyphSize) {
        return std::nullopt;
    }
    return std::to_string(glyph.width) + " x " + std::to_string(glyph.height) + " is outside 1 to " +
           std::to_string(kMaxGlyphSize);
}

// Reads map `index` from its record at `at`. The table is read only as far as the map's highest
// glyph number, so glyphs past it are never read or checked.
core::Result<FontMap> read_map(const AssetFile& file, std::size_t index, std::size_t at) {
    const std::string which = "map " + std::to_string(index);
    FontMap map;
    auto numbers = file.range(at + kMapGlyphNumbers, kFontCodes);
    if (!numbers) return core::Error{numbers.error() + " (" + which + ")"};
    std::copy(numbers.value().begin(), numbers.value().end(), map.glyph_of.begin());

    const int highest = highest_glyph(map);
    // A map that uses no glyph returns here with an empty table, and its table reference is never
    // followed.
    if (highest < 0) return map;
    auto table_at = file.follow(at + kMapTableField);
    if (!table_at) return core::Error{table_at.error() + " (glyph table of " + which + ")"};
    // Glyph numbers count from 0, so a highest number of 3 needs 4 entries, 24 bytes of table.
    const std::size_t count = static_cast<std::size_t>(highest) + 1;
    auto table = file.range(table_at.value(), count * kGlyphSize);
    if (!table) {
        return file.fail("glyph table of " + which + " ends before glyph " + std::to_string(highest) +
                         ", which the map uses");
    }
    map.glyphs.reserve(count);
    for (std::size_t g = 0; g < count; ++g) {
        const std::size_t entry = g * kGlyphSize;
        map.glyphs.push_back({read_u16le(table.value(), entry + kGlyphX), read_u16le(table.value(), entry + kGlyphWidth),
                              read_u16le(table.value(), entry + kGlyphHeight)});
        // Each entry must pass the same size rule the writer applies, so a loaded glyph is 1 to
        // kMaxGlyphSize pixels each way.
        if (auto fault = glyph_fault(map.glyphs.back())) {
            return file.fail(which + ", glyph " + std::to_string(g) + ": " + *fault);
        }
    }
    return map;
}

// Every glyph a map uses must be at least a pixel and lie inside the sheet,
// so drawing never reads outside the sheet's pixels.
core::Status check_glyphs(const AssetFile& file, const std::vector<FontMap>& maps, const Image& sheet) {
    // Only glyphs a map uses are checked. read_map read entries up to the highest used number, so
    // glyphs[number] is in range. Glyphs start on the sheet's top row at column x, as draw_one
    // cuts them, so the height is checked against the sheet's height.
    for (std::size_t m = 0; m < maps.size(); ++m) {
        for (std::size_t code = 0; code < kFontCodes; ++code) {
            const std::uint8_t number = maps[m].glyph_of[code];
            if (number == kNoGlyph) continue;
            const Glyph& glyph = maps[m].glyphs[number];
            const bool empty = glyph.width == 0 || glyph.height == 0;
            // The column is widened to std::size_t, so x plus width cannot wrap. A glyph at x 312
            // of width 8 fits a 320-wide sheet; one of width 9 does not.
            if (!empty && std::size_t{glyph.x} + glyph.width <= sheet.width && glyph.height <= sheet.height) continue;
            return file.fail("map " + std::to_string(m) + ", " + describe_code(code) + ": glyph " +
                             std::to_string(number) + " (x " + std::to_string(glyph.x) + ", " +
                             std::to_string(glyph.width) + " x " + std::to_string(glyph.height) +
                             (empty ? ") is empty in" : ") lies outside") + " the " + std::to_string(sheet.width) + " x " +
                             std::to_string(sheet.height) + " sheet \"" + std::string(sheet.name) + "\"");
        }
    }
    return core::success();
}

// Draws one character at the pen and moves the pen on by the glyph's width, even when clipping
// hides part or all of it. A character with no glyph in the map draws nothing and leaves the pen
// where it was.
template <bool kKeyed>
void draw_one(const Font& font, char code, int map, Screen screen, int& pen_x, int y, std::uint8_t key) {
    const Glyph* glyph = font.glyph(map, code);
    if (!glyph) return;
    const Image& sheet = font.sheet();
    // The block starts at column x of the sheet's top row and moves down one whole sheet row per
    // glyph row. Load accepts only plain sheets, so these bytes are colours, not run-length codes.
    const PixelBlock block{sheet.data.subspan(glyph->x), glyph->width, glyph->height, sheet.width};
    if constexpr (kKeyed) {
        draw_block_keyed(block, screen, pen_x, y, key);
    } else {
        draw_block(block, screen, pen_x, y);
    }
    pen_x += glyph->width;
}

template <bool kKeyed>
void draw_all(int x, int y, const Font& font, std::string_view text, int map, Screen screen, std::uint8_t key) {
    // Every character shares row y; only the pen column moves.
    int pen_x = x;
    for (char code : text) {
        if (code == '\0') return;  // the text ends at its NUL, as stored texts do
        draw_one<kKeyed>(font, code, map, screen, pen_x, y, key);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Reader

core::Result<Font> Font::load(std::span<const std::uint8_t> bytes, std::string_view file_name,
                              const ImageLibrary& library) {
    auto loaded = AssetFile::load(bytes, file_name);
    if (!loaded) return core::Error{loaded.error()};
    const AssetFile& file = loaded.value();
    const std::size_t payload = file.payload_start();
    // The whole header is checked here, so the fixed-offset read of the map count below cannot
    // fail.
    if (auto header = file.range(payload, kHeaderSize); !header) return file.fail("too short for a font header");

    Font font;
    auto name_at = file.follow(payload + kSheetNameField);
    if (!name_at) return core::Error{name_at.error() + " (glyph sheet name)"};
    auto name = file.text(name_at.value());
    if (!name) return core::Error{name.error() + " (glyph sheet name)"};
    font.m_sheet_name = std::string(name.value());

    const std::size_t count = file.u8(payload + kMapCountField).value();
    if (count == 0) return file.fail("has no character maps");
    auto maps_at = file.follow(payload + kMapsField);
    if (!maps_at) return core::Error{maps_at.error() + " (character maps)"};
    // All maps must fit before any is read. The records lie back to back, map m at maps_at + m x
    // 137.
    if (auto maps = file.range(maps_at.value(), count * kMapSize); !maps) {
        return file.fail(std::to_string(count) + " character maps do not fit in the file");
    }
    for (std::size_t m = 0; m < count; ++m) {
        auto map = read_map(file, m, maps_at.value() + m * kMapSize);
        if (!map) return core::Error{map.error()};
        font.m_maps.push_back(std::move(map.value()));
    }

    // The sheet is found by its stored name in the given library; glyph bounds can be checked only
    // once it is found.
    const Image* sheet = library.find(font.m_sheet_name);
    if (!sheet) {
        return file.fail("glyph sheet \"" + font.m_sheet_name + "\" is not in " + library.file_name());
    }
    // Glyphs are cut from the sheet's raw bytes with a fixed stride, which works only for a plain
    // image.
    if (sheet->run_length()) {
        return file.fail("glyph sheet \"" + font.m_sheet_name + "\" in " + library.file_name() +
                         " is run-length encoded; a sheet must be a plain image");
    }
    if (auto fits = check_glyphs(file, font.m_maps, *sheet); !fits) return core::Error{fits.error()};
    font.m_sheet = *sheet;
    return font;
}

// Returns null for a map number out of range, for a code at or past kFontCodes (chars with the
// high bit set count as 128 and above), and for a code the map leaves at kNoGlyph.
const Glyph* Font::glyph(int map, char code) const {
    const auto c = static_cast<unsigned char>(code);
    if (map < 0 || static_cast<std::size_t>(map) >= m_maps.size() || c >= kFontCodes) return nullptr;
    const FontMap& chosen = m_maps[static_cast<std::size_t>(map)];
    const std::uint8_t number = chosen.glyph_of[c];
    return number == kNoGlyph ? nullptr : &chosen.glyphs[number];
}

// This is the height of glyph 0 of map 0, not of the tallest glyph. Load refuses a font with no
// maps, so front() has a map to return; a map that uses no glyphs gives 0.
int Font::line_height() const {
    const std::vector<Glyph>& glyphs = m_maps.front().glyphs;
    return glyphs.empty() ? 0 : glyphs.front().height;
}

// ---------------------------------------------------------------------------
// Drawing

void draw_glyph(const Font& font, char code, int map, Screen screen, int& pen_x, int y) {
    draw_one<false>(font, code, map, screen, pen_x, y, 0);
}

void draw_glyph_keyed(const Font& font, char code, int map, Screen screen, int& pen_x, int y, std::uint8_t key) {
    draw_one<true>(font, code, map, screen, pen_x, y, key);
}

// A missing glyph counts as 0, which matches draw_one leaving the pen in place for it.
int glyph_width(const Font& font, int map, char code) {
    const Glyph* glyph = font.glyph(map, code);
    return glyph ? glyph->width : 0;
}

void draw_text(int x, int y, const Font& font, std::string_view text, int map, Screen screen) {
    draw_all<false>(x, y, font, text, map, screen, 0);
}

void draw_text_keyed(int x, int y, const Font& font, std::string_view text, int map, Screen screen,
                     std::uint8_t key) {
    draw_all<true>(x, y, font, text, map, screen, key);
}

// Sums the same widths draw_text moves the pen by and stops at the same NUL, so the result is how
// far draw_text moves the pen. For example, text 100 wide is centred on the 320-column screen by
// starting it at column 110.
int text_width(const Font& font, int map, std::string_view text) {
    int width = 0;
    for (char code : text) {
        if (code == '\0') break;
        width += glyph_width(font, map, code);
    }
    return width;
}

// ---------------------------------------------------------------------------
// Writer

namespace {

// Checks what write_font needs for its output to pass Font::load's map checks. Sheet bounds cannot
// be checked here, since no sheet is given; load checks them.
core::Status check_source(const FontSource& font) {
    if (font.maps.empty() || font.maps.size() > kMaxMaps) {
        return core::Error{"font: " + std::to_string(font.maps.size()) + " character maps given; a font has 1 to " +
                           std::to_string(kMaxMaps)};
    }
    if (font.sheet_name.empty() || font.sheet_name.find('\0') != std::string::npos) {
        return core::Error{"font: the glyph sheet name must be non-empty and hold no NUL"};
    }
    for (std::size_t m = 0; m < font.maps.size(); ++m) {
        const FontMap& map = font.maps[m];
        const std::string which = "font: map " + std::to_string(m);
        // Glyph numbers are bytes, so table entries past 256 could never be reached by any number.
        if (map.glyphs.size() > kMaxGlyphs) {
            return core::Error{which + ": " + std::to_string(map.glyphs.size()) + " glyphs, more than glyph numbers reach"};
        }
        for (std::size_t code = 0; code < kFontCodes; ++code) {
            const std::uint8_t number = map.glyph_of[code];
            // Every number a code uses must index the map's own table, because the reader reads
            // entries only up to the highest such number.
            if (number != kNoGlyph && number >= map.glyphs.size()) {
                return core::Error{which + ", " + describe_code(code) + ": glyph " + std::to_string(number) +
                                   " is not in the map's table of " + std::to_string(map.glyphs.size())};
            }
        }
        for (std::size_t g = 0; g < map.glyphs.size(); ++g) {
            if (auto fault = glyph_fault(map.glyphs[g])) {
                return core::Error{which + ", glyph " + std::to_string(g) + ": " + *fault};
            }
        }
    }
    return core::success();
}

}  // namespace

// Lays out the header, the maps, the glyph tables and the sheet name, in that order. Each
// reference field stays blank until the offset of what it points to is known.
core::Result<std::vector<std::uint8_t>> write_font(const FontSource& font) {
    if (auto checked = check_source(font); !checked) return core::Error{checked.error()};

    AssetWriter writer;
    writer.put_zeros(kUninterpretedPrefix);
    // The sheet name reference at payload offset 4, filled in once the name is written at the end.
    const std::size_t name_field = writer.put_reference();
    // Zeros up to offset 12 cover the sheet record slot, which the reader skips.
    writer.put_zeros(kMapCountField - kSheetRecordField);  // the sheet record slot
    writer.put_u8(static_cast<std::uint8_t>(font.maps.size()));
    const std::size_t maps_field = writer.put_reference();

    // Maps first (contiguous, as the format wants), then the glyph tables,
    // then the sheet name.
    writer.set_reference(maps_field, writer.size());
    // One table reference field per map, in map order, each set when that map's table is written.
    std::vector<std::size_t> table_fields;
    for (const FontMap& map : font.maps) {
        writer.put_zeros(kMapGlyphNumbers);
        writer.put_bytes(map.glyph_of);
        writer.put_zeros(kMapUninterpreted);
        table_fields.push_back(writer.put_reference());
    }
    // Every glyph of each table is written, including any past the highest used number. A map with
    // no glyphs gets a reference to the current end and no entries.
    for (std::size_t m = 0; m < font.maps.size(); ++m) {
        writer.set_reference(table_fields[m], writer.size());
        for (const Glyph& glyph : font.maps[m].glyphs) {
            writer.put_u16(glyph.x);
            writer.put_u16(glyph.width);
            writer.put_u16(glyph.height);
        }
    }
    // The name reference points at the offset that put_text returns for the name.
    writer.set_reference(name_field, writer.put_text(font.sheet_name));
    return writer.finish();
}

}  // namespace gfx2d
