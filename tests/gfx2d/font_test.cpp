// Font libraries: a written font reads back map for map; text lands glyph
// by glyph from the pen, skips what has no glyph, clips at the screen edges
// with the pen advance unchanged; damaged or mismatched fonts are refused
// with one clear line.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "draw_fixture.h"
#include "gfx2d/asset.h"
#include "gfx2d/font.h"
#include "gfx2d/image_library.h"

namespace {

using draw_test::GuardedScreen;
using Bytes = std::vector<std::uint8_t>;

// Background colour 0xEE (238) is never a sheet value: sheet pixels are 0 or at most 10 + 23 + 30
// * 5 = 183. So any 0xEE left on a screen was never drawn over.
constexpr std::uint8_t kBackground = 0xEE;
// The key colour is 0, and non-key sheet pixels start at 10, so a 0 in the sheet can only be a key
// pixel.
constexpr std::uint8_t kSheetKey = 0;
// All glyphs of test_font() fit these 24 columns: map 0 uses columns 0-6, 7-11 and 12-14, and map
// 1 uses 15-18 and 19-23.
constexpr int kSheetWidth = 24;
constexpr int kSheetHeight = 6;
// The error prefix checks expect this file name at the start of every refusal line.
constexpr const char* kFontFile = "data/test.zuf";

// Sheet pixels tell their own column and row apart; every fourth diagonal
// holds the key colour.
Bytes sheet_pixels() {
    // The sheet is stored row-major, so pixel (c, r) sits at index r * 24 + c.
    Bytes pixels(kSheetWidth * kSheetHeight);
    for (int r = 0; r < kSheetHeight; ++r) {
        for (int c = 0; c < kSheetWidth; ++c) {
            // For example, (c 1, r 0) gives 11 and (c 2, r 1) gives 10 + 2 + 30 = 42, while (c 7,
            // r 1) lies on a key diagonal because 7 + 1 is divisible by 4, so it gets 0.
            pixels[static_cast<std::size_t>(r * kSheetWidth + c)] =
                (c + r) % 4 == 0 ? kSheetKey : static_cast<std::uint8_t>(10 + c + 30 * r);
        }
    }
    return pixels;
}

// Builds a library with two copies of the same sheet, one plain and one run-length, plus a 4 x 2
// image. It is written and read back through the real writer and loader, so fonts are tested
// against a library as the reader produces it.
gfx2d::ImageLibrary make_library() {
    // The static buffers are built once and shared by every fixture instance.
    static const Bytes sheet = sheet_pixels();
    // Eight pixels of colour 3 fill the 4 x 2 "tiny" image, which is too small to hold any glyph
    // of the test font.
    static const Bytes tiny(8, 3);
    const std::vector<gfx2d::ImageSource> images = {
        {"glyph-sheet", kSheetWidth, kSheetHeight, kSheetKey, gfx2d::ImageStorage::Plain, sheet},
        {"rle-sheet", kSheetWidth, kSheetHeight, kSheetKey, gfx2d::ImageStorage::RunLength, sheet},
        {"tiny", 4, 2, 0, gfx2d::ImageStorage::Plain, tiny},
    };
    const gfx2d::PaletteData palette{};
    auto bytes = gfx2d::write_image_library(images, palette);
    EXPECT_TRUE(bytes.ok()) << bytes.error();
    // The loader is given this file name, and the "sheet not in the library" message names it.
    auto library = gfx2d::ImageLibrary::load(bytes.value(), "data/test.zil");
    EXPECT_TRUE(library.ok()) << library.error();
    return std::move(library.value());
}

// Map 0: 'A' 7 wide, 'B' 5 wide, ' ' a blank-looking 3 x 4; map 1: other
// glyphs for 'A' and 'B' only.
gfx2d::FontSource test_font() {
    // Glyphs are {sheet column, width, height}, and every glyph starts at sheet row 0. Entries of
    // glyph_of are indices into the same map's own glyph table.
    gfx2d::FontSource font;
    font.sheet_name = "glyph-sheet";
    gfx2d::FontMap first;
    // Filling with kNoGlyph first means every character not set below, including codes 128-255,
    // has no glyph.
    first.glyph_of.fill(gfx2d::kNoGlyph);
    first.glyph_of['A'] = 0;
    first.glyph_of['B'] = 1;
    first.glyph_of[' '] = 2;
    first.glyphs = {{0, 7, 6}, {7, 5, 6}, {12, 3, 4}};
    gfx2d::FontMap second;
    second.glyph_of.fill(gfx2d::kNoGlyph);
    second.glyph_of['A'] = 1;
    second.glyph_of['B'] = 0;
    // In map 1, 'A' is glyph 1 = {15, 4, 5} and 'B' is glyph 0 = {19, 5, 6}. This order is the
    // reverse of map 0's, to show that numbers are looked up per map.
    second.glyphs = {{19, 5, 6}, {15, 4, 5}};
    font.maps = {first, second};
    return font;
}

// On a writer refusal this returns no bytes. The load that follows then fails with a message
// instead of reading a stale buffer.
Bytes write(const gfx2d::FontSource& source) {
    auto bytes = gfx2d::write_font(source);
    EXPECT_TRUE(bytes.ok()) << bytes.error();
    return bytes.ok() ? bytes.value() : Bytes{};
}

class FontTest : public ::testing::Test {
protected:
    // Writes the unmodified test font and loads it against this fixture's library, failing the
    // test if either step is refused.
    gfx2d::Font load() {
        auto font = gfx2d::Font::load(write(test_font()), kFontFile, m_library);
        EXPECT_TRUE(font.ok()) << font.error();
        return std::move(font.value());
    }

    // A fresh library for each test, built before load() can refer to it.
    gfx2d::ImageLibrary m_library = make_library();
};

// Where every glyph of the text lands on an unbounded plane, keeping what
// is on the screen.
std::vector<std::uint8_t> expected_text(const gfx2d::Font& font, std::string_view text, int map, long long x,
                                        long long y, bool keyed) {
    // A model of text drawing: it places each glyph at the pen on an unbounded plane and keeps
    // only the pixels on the screen. The drawing functions are compared with it byte for byte.
    GuardedScreen expected(kBackground);
    const gfx2d::Image& sheet = font.sheet();
    for (char code : text) {
        // An embedded NUL ends the text even when the view goes on past it.
        if (code == '\0') break;
        const gfx2d::Glyph* glyph = font.glyph(map, code);
        // A character without a glyph draws nothing and leaves the pen where it is.
        if (!glyph) continue;
        for (int r = 0; r < glyph->height; ++r) {
            for (int c = 0; c < glyph->width; ++c) {
                // The glyph pixel comes from sheet row r at column glyph->x + c, because every
                // glyph starts at the top row of the sheet.
                const std::uint8_t value = sheet.data[static_cast<std::size_t>(r * sheet.width + glyph->x + c)];
                if (keyed && value == kSheetKey) continue;
                // Clipping is per pixel, and it does not affect the pen advance below.
                if (draw_test::on_screen(x + c, y + r)) {
                    expected.at(static_cast<int>(x + c), static_cast<int>(y + r)) = value;
                }
            }
        }
        // The pen moves by the full glyph width even when part or all of the glyph was off the
        // screen.
        x += glyph->width;
    }
    return expected.pixels();
}

TEST_F(FontTest, WrittenFontReadsBackMapForMap) {
    const gfx2d::FontSource source = test_font();
    const gfx2d::Font font = load();
    EXPECT_EQ(font.sheet_name(), "glyph-sheet");
    // Equal data pointers show that the font reads its pixels from the library's own sheet image
    // rather than from a separate buffer.
    EXPECT_EQ(font.sheet().data.data(), m_library.find("glyph-sheet")->data.data());
    ASSERT_EQ(font.map_count(), 2u);
    for (std::size_t m = 0; m < source.maps.size(); ++m) {
        EXPECT_EQ(font.map(m).glyph_of, source.maps[m].glyph_of) << "map " << m;
        EXPECT_EQ(font.map(m).glyphs, source.maps[m].glyphs) << "map " << m;
    }
    EXPECT_EQ(font.line_height(), 6);
}

TEST_F(FontTest, MapWithoutGlyphsLoadsAndTakesNoSpace) {
    gfx2d::FontSource source = test_font();
    // Emptying map 1 entirely shows that the writer and the reader both accept a map with no
    // glyphs at all.
    source.maps[1].glyph_of.fill(gfx2d::kNoGlyph);
    source.maps[1].glyphs.clear();
    auto font = gfx2d::Font::load(write(source), kFontFile, m_library);
    ASSERT_TRUE(font.ok()) << font.error();
    EXPECT_TRUE(font->map(1).glyphs.empty());
    // No character of "AB AB" has a glyph in the emptied map, so the text takes no width.
    EXPECT_EQ(gfx2d::text_width(font.value(), 1, "AB AB"), 0);
    GuardedScreen screen(kBackground);
    gfx2d::draw_text(0, 0, font.value(), "AB AB", 1, screen.screen());
    // Drawing must leave the screen identical to a freshly filled one.
    EXPECT_EQ(screen.pixels(), GuardedScreen(kBackground).pixels());
}

TEST_F(FontTest, PenAdvancesByEachGlyphWidth) {
    const gfx2d::Font font = load();
    GuardedScreen screen(kBackground);
    // draw_glyph takes the pen by reference and adds the glyph width: 100 + 7 ('A') = 107, then +
    // 5 ('B') = 112.
    int pen = 100;
    gfx2d::draw_glyph(font, 'A', 0, screen.screen(), pen, 20);
    EXPECT_EQ(pen, 107);
    gfx2d::draw_glyph(font, 'B', 0, screen.screen(), pen, 20);
    EXPECT_EQ(pen, 112);
    const gfx2d::Image& sheet = font.sheet();
    // B's column 0, row 1 is sheet (7, 1). Since (7 + 1) % 4 == 0 this is the key colour, so the
    // opaque draw copies key pixels as well.
    EXPECT_EQ(screen.at(107, 21), sheet.data[1 * kSheetWidth + 7]);  // B's first column
    // (111, 25) is B's last column and row, which is sheet (11, 5), also a key pixel because 11 +
    // 5 = 16.
    EXPECT_EQ(screen.at(111, 25), sheet.data[5 * kSheetWidth + 11]);
    // Column 112 is one past B's right edge and must still show the background.
    EXPECT_EQ(screen.at(112, 21), kBackground);
    EXPECT_EQ(screen.pixels(), expected_text(font, "AB", 0, 100, 20, false));

    // draw_text on a second screen must give the same pixels as the two draw_glyph calls in turn.
    GuardedScreen text(kBackground);
    gfx2d::draw_text(100, 20, font, "AB", 0, text.screen());
    EXPECT_EQ(text.pixels(), screen.pixels());
}

TEST_F(FontTest, CharactersWithoutGlyphsTakeNoSpace) {
    const gfx2d::Font font = load();
    struct Case {
        std::string_view text;
        std::string_view same_as;
        int map;
    };
    const Case cases[] = {
        {"\x01\x7F" "C", "", 0},                      // no glyph in the map
        {"A\x80\xC1\xFF" "B", "AB", 0},               // codes 128-255, whatever the map holds
        {"A B", "A B", 0},                            // the space has a glyph in map 0 ...
        {"A B", "AB", 1},                             // ... but not in map 1
        {std::string_view("A\0B", 3), "A", 0},        // the text ends at its NUL
        {"AB", "", 2},                                // a map the font lacks
        {"AB", "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.same_as) + " from map " + std::to_string(c.map));
        GuardedScreen screen(kBackground);
        gfx2d::draw_text(40, 40, font, c.text, c.map, screen.screen());
        // Out-of-range maps are clamped to 0 only to call the model and text_width on a map that
        // exists. Their same_as text is empty, so the clamped map draws nothing either.
        const int map = c.map < 0 || c.map > 1 ? 0 : c.map;
        EXPECT_EQ(screen.pixels(), expected_text(font, c.same_as, map, 40, 40, false));
        // Widths must agree with the drawing: characters without a glyph, and any characters after
        // a NUL, add nothing.
        EXPECT_EQ(gfx2d::text_width(font, c.map, c.text), gfx2d::text_width(font, map, c.same_as));
    }
    EXPECT_EQ(gfx2d::text_width(font, 0, "\x01\x02"), 0);
    EXPECT_EQ(gfx2d::glyph_width(font, 0, 'Z'), 0);
}

TEST_F(FontTest, SecondMapUsesItsOwnNumbersAndTable) {
    const gfx2d::Font font = load();
    // Map 1 'A' is glyph 1 of width 4 and 'B' is glyph 0 of width 5, so "AB" is 4 + 5 = 9 wide.
    EXPECT_EQ(gfx2d::glyph_width(font, 1, 'A'), 4);
    EXPECT_EQ(gfx2d::glyph_width(font, 1, 'B'), 5);
    EXPECT_EQ(gfx2d::text_width(font, 1, "AB"), 9);
    GuardedScreen screen(kBackground);
    gfx2d::draw_text(0, 0, font, "A", 1, screen.screen());
    // Screen (1, 0) is the second column of map 1's 'A', which is sheet column 16, row 0, at index
    // 16.
    EXPECT_EQ(screen.at(1, 0), font.sheet().data[16]);  // A of map 1 starts at sheet column 15
    EXPECT_EQ(screen.at(1, 5), kBackground);              // and is 5 rows high
    EXPECT_EQ(screen.at(4, 0), kBackground);
}

TEST_F(FontTest, TextIsClippedToTheScreenWithTheAdvanceUnchanged) {
    const gfx2d::Font font = load();
    struct Placement {
        int x;
        int y;
        const char* what;
    };
    const Placement placements[] = {
        {100, 100, "inside"},   {300, 60, "off the right"},  {-10, 60, "off the left"},
        {40, -3, "off the top"}, {40, 197, "off the bottom"}, {-30, -30, "wholly off"},
        {318, 198, "corner"},    {-1000000, 5, "far off"},
    };
    // Every placement runs twice, opaque and keyed, against the same model.
    for (const bool keyed : {false, true}) {
        for (const Placement& at : placements) {
            SCOPED_TRACE(std::string(at.what) + (keyed ? ", keyed" : ", opaque"));
            GuardedScreen screen(kBackground);
            if (keyed) {
                // The text "AB AB" is 7 + 5 + 3 + 7 + 5 = 27 pixels wide, so the pens of the later
                // glyphs also cross the edges.
                gfx2d::draw_text_keyed(at.x, at.y, font, "AB AB", 0, screen.screen(), kSheetKey);
            } else {
                gfx2d::draw_text(at.x, at.y, font, "AB AB", 0, screen.screen());
            }
            // The fixture's guard check must still pass, even for placements far outside the
            // screen.
            EXPECT_TRUE(screen.guards_intact());
            EXPECT_EQ(screen.pixels(), expected_text(font, "AB AB", 0, at.x, at.y, keyed));
        }
    }
    GuardedScreen screen(kBackground);
    // The pen still moves by A's full width 7, from 316 to 323, whatever part of the glyph was
    // clipped.
    int pen = 316;
    gfx2d::draw_glyph_keyed(font, 'A', 0, screen.screen(), pen, 0, kSheetKey);
    EXPECT_EQ(pen, 323);
}

TEST_F(FontTest, KeyedTextLeavesTheKeyOut) {
    const gfx2d::Font font = load();
    GuardedScreen screen(kBackground);
    gfx2d::draw_text_keyed(0, 0, font, "A", 0, screen.screen(), kSheetKey);
    // Sheet (0, 0) holds the key, so the keyed draw leaves the background there.
    EXPECT_EQ(screen.at(0, 0), kBackground);  // sheet (0, 0) is the key
    // Sheet (1, 0) is 10 + 1 = 11, which is not the key, so it is drawn.
    EXPECT_EQ(screen.at(1, 0), font.sheet().data[1]);
    EXPECT_EQ(screen.at(3, 1), kBackground);  // (3 + 1) % 4 == 0
}

// ---------------------------------------------------------------------------
// Refused fonts

std::size_t payload_of(const Bytes& bytes) {
    auto file = gfx2d::AssetFile::load(bytes, kFontFile);
    EXPECT_TRUE(file.ok());
    return file.ok() ? file->payload_start() : 0;
}

TEST_F(FontTest, DamagedOrMismatchedFontsAreRefused) {
    // Returns the written bytes of a test font after the given edit, so that a single refusal is
    // tested with the rest of the font left intact.
    const auto with = [](auto change) {
        gfx2d::FontSource source = test_font();
        change(source);
        return write(source);
    };
    const Bytes good = write(test_font());
    const std::size_t payload = payload_of(good);
    // The tests treat the byte at payload + 12 as the map count and the 32-bit value at payload +
    // 13 as the offset of the map records.
    const std::size_t maps_at = gfx2d::read_u32le(good, payload + 13);

    Bytes no_maps = good;
    no_maps[payload + 12] = 0;
    Bytes far_glyph = good;
    // Four bytes into map 0's record lies its character table, so this entry is 'A'. It gets glyph
    // number 127, although the map's table has only glyphs 0-2.
    far_glyph[maps_at + 4 + 'A'] = 0x7F;  // map 0's table has 3 entries
    Bytes too_many_maps = good;
    too_many_maps[payload + 12] = 200;

    struct Case {
        const char* what;
        Bytes bytes;
        const char* message;
    };
    const Case cases[] = {
        {"sheet not in the library", with([](auto& f) { f.sheet_name = "glyph-shee"; }),
         "glyph sheet \"glyph-shee\" is not in data/test.zil"},
        {"run-length sheet", with([](auto& f) { f.sheet_name = "rle-sheet"; }), "is run-length encoded"},
        {"glyph past the sheet's right edge", with([](auto& f) { f.maps[1].glyphs[0] = {20, 5, 6}; }),
         "map 1, character 66 'B': glyph 0 (x 20, 5 x 6) lies outside the 24 x 6 sheet \"glyph-sheet\""},
        {"glyph taller than the sheet", with([](auto& f) { f.maps[0].glyphs[2] = {0, 1, 7}; }),
         "character 32 ' ': glyph 2 (x 0, 1 x 7) lies outside"},
        {"glyph wider than a small sheet", with([](auto& f) { f.sheet_name = "tiny"; }), "lies outside the 4 x 2 sheet"},
        {"no character maps", no_maps, "has no character maps"},
        {"more maps than the file holds", too_many_maps, "200 character maps do not fit"},
        {"glyph number past the table", far_glyph, "glyph table of map 0 ends before glyph 127"},
        {"cut short", Bytes(good.begin(), good.begin() + 20), ""},
        {"empty", Bytes{}, "too short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto font = gfx2d::Font::load(c.bytes, kFontFile, m_library);
        ASSERT_FALSE(font.ok());
        // rfind with start position 0 succeeds only at index 0, so this tests that the message
        // starts with the file name.
        EXPECT_EQ(font.error().rfind(std::string(kFontFile) + ": ", 0), 0u) << font.error();
        EXPECT_NE(font.error().find(c.message), std::string::npos) << font.error();
    }
}

// What the writer refuses, stored by hand, is refused by the reader in the
// writer's words.
TEST_F(FontTest, ReaderRefusesWhatTheWriterRefuses) {
    struct Case {
        const char* what;
        void (*change)(gfx2d::FontSource&);
        // Glyph entries are 6 bytes each. The two 16-bit fields at +2 and +4 are patched by the
        // cases below.
        std::size_t field;  // in map 0's glyph table: glyph * 6 + 2 (width) or + 4 (height)
        std::uint16_t value;
    };
    const Case cases[] = {
        {"zero width", [](gfx2d::FontSource& f) { f.maps[0].glyphs[1].width = 0; }, 1 * 6 + 2, 0},
        {"too tall", [](gfx2d::FontSource& f) { f.maps[0].glyphs[0].height = 256; }, 0 * 6 + 4, 256},
    };
    const Bytes good = write(test_font());
    const std::size_t maps_at = gfx2d::read_u32le(good, payload_of(good) + 13);
    // The 32-bit value at maps_at + 133 is taken as the file offset of map 0's glyph table.
    const std::size_t table_at = gfx2d::read_u32le(good, maps_at + 133);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gfx2d::FontSource source = test_font();
        c.change(source);
        const auto refused = gfx2d::write_font(source);
        ASSERT_FALSE(refused.ok());
        Bytes damaged = good;
        // The value is stored little-endian: 256 becomes the bytes 0 and 1.
        damaged[table_at + c.field] = static_cast<std::uint8_t>(c.value);
        damaged[table_at + c.field + 1] = static_cast<std::uint8_t>(c.value >> 8);
        const auto font = gfx2d::Font::load(damaged, kFontFile, m_library);
        ASSERT_FALSE(font.ok());
        // The reader's line is "file: " followed by the writer's message without its "font: "
        // prefix.
        EXPECT_EQ(font.error(), std::string(kFontFile) + ": " + refused.error().substr(std::string("font: ").size()));
    }
}

TEST(FontWriter, RefusesWhatTheFormatCannotHold) {
    struct Case {
        const char* what;
        void (*change)(gfx2d::FontSource&);
        const char* message;
    };
    const Case cases[] = {
        {"no maps", [](gfx2d::FontSource& f) { f.maps.clear(); }, "0 character maps given"},
        {"too many maps", [](gfx2d::FontSource& f) { f.maps.resize(256, f.maps[0]); }, "256 character maps given"},
        {"empty sheet name", [](gfx2d::FontSource& f) { f.sheet_name.clear(); }, "sheet name"},
        {"NUL in the sheet name", [](gfx2d::FontSource& f) { f.sheet_name = std::string("a\0b", 3); }, "sheet name"},
        {"glyph number without an entry", [](gfx2d::FontSource& f) { f.maps[1].glyph_of['C'] = 2; },
         "map 1, character 67 'C': glyph 2 is not in the map's table of 2"},
        {"zero width", [](gfx2d::FontSource& f) { f.maps[0].glyphs[1].width = 0; }, "map 0, glyph 1: 0 x 6"},
        {"too tall", [](gfx2d::FontSource& f) { f.maps[0].glyphs[0].height = 256; }, "glyph 0: 7 x 256"},
        {"too many glyphs", [](gfx2d::FontSource& f) { f.maps[0].glyphs.resize(257, {0, 1, 1}); }, "257 glyphs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gfx2d::FontSource source = test_font();
        c.change(source);
        auto bytes = gfx2d::write_font(source);
        ASSERT_FALSE(bytes.ok());
        EXPECT_NE(bytes.error().find(c.message), std::string::npos) << bytes.error();
    }
}

}  // namespace
