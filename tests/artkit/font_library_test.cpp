// Pixel fonts, image-library building and PNG output: what generators hand
// on to the demo's files and to the people looking at contact sheets.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "gfx2d/image_library.h"
#include "tools/artkit/font.h"
#include "tools/artkit/generator.h"
#include "tools/artkit/library.h"
#include "tools/artkit/png.h"

namespace {

using namespace artkit;

constexpr std::uint8_t kPaper = 0;
constexpr std::uint8_t kInk = 9;

// Map 0 has a 3-wide 'A' and a 2-wide space; map 1 has a 2-wide glitched 'A' and reuses map 0's
// space instead of drawing a new one.
FontDesigner two_map_font() {
    FontDesigner font(kPaper);
    font.set_ink('#', kInk);
    font.set_ink('+', 10);
    font.add_map();
    EXPECT_TRUE(font.glyph('A', {".#.", "#.#", "###", "#.#"}).ok());
    EXPECT_TRUE(font.glyph(' ', {"..", "..", "..", ".."}).ok());
    font.add_map();
    // '+' takes ink 10, so the glitched 'A' is the only glyph on the sheet with that index.
    EXPECT_TRUE(font.glyph('A', {"+#", "##", "#+", "##"}).ok());  // glitched look
    // The copy points at the glyph already placed, which is why the sheet is 3 + 2 + 2 = 7 wide
    // and not 9.
    EXPECT_TRUE(font.copy_glyph(' ', 0).ok());
    return font;
}

TEST(FontDesigner, LaysDistinctGlyphsOnOneStripAndNumbersThemPerMap) {
    const auto design = two_map_font().build();
    ASSERT_TRUE(design.ok()) << design.error();
    const FontDesign& font = design.value();
    // 'A' (3), ' ' (2), glitched 'A' (2); the shared space is placed once.
    EXPECT_EQ(font.sheet.width(), 7);
    EXPECT_EQ(font.sheet.height(), 4);
    ASSERT_EQ(font.maps.size(), 2u);

    const FontMap& clean = font.maps[0];
    EXPECT_EQ(clean.glyph_of['A'], 0);
    EXPECT_EQ(clean.glyph_of[' '], 1);
    EXPECT_EQ(clean.glyph_of['B'], kNoGlyph);
    EXPECT_EQ(clean.glyphs[0].x, 0);
    EXPECT_EQ(clean.glyphs[0].width, 3);
    // Every glyph here is 4 rows tall, so glyph 0 of map 0 carries the font's line height.
    EXPECT_EQ(clean.glyphs[0].height, 4);  // glyph 0 of map 0: the line height
    EXPECT_EQ(clean.glyphs[1].x, 3);

    const FontMap& glitch = font.maps[1];
    EXPECT_EQ(glitch.glyph_of['A'], 0);
    // The glitched 'A' comes after the 3-wide 'A' and the 2-wide space: 3 + 2 = 5.
    EXPECT_EQ(glitch.glyphs[0].x, 5);
    EXPECT_EQ(glitch.glyphs[glitch.glyph_of[' ']].x, 3);  // shared with map 0

    // Pixels of the first 'A' and the glitched one.
    EXPECT_EQ(font.sheet.at(1, 0), kInk);
    // Row 0 of the first 'A' is ".#.", so column 0 is paper and column 1 (checked above) is ink.
    EXPECT_EQ(font.sheet.at(0, 0), kPaper);
    EXPECT_EQ(font.sheet.at(5, 0), 10);
    // Row 3 of the glitched 'A' is "##", and its second column sits at sheet column 5 + 1 = 6.
    EXPECT_EQ(font.sheet.at(6, 3), kInk);
}

TEST(FontDesigner, RefusesBadGlyphs) {
    struct Case {
        const char* what;
        core::Status (*act)(FontDesigner&);
        const char* expected;
    };
    // Each check runs on a designer that already holds 'a'. No add_map is called, yet the glyph
    // still lands in map 0, as the "given twice in map 0" message shows. So each case meets
    // exactly one fault.
    const Case cases[] = {
        {"ragged rows", [](FontDesigner& f) { return f.glyph('b', {"##", "#"}); }, "row 1 is 1 wide, row 0 is 2"},
        {"unknown symbol", [](FontDesigner& f) { return f.glyph('c', {"#*"}); }, "no ink for symbol '*'"},
        {"no rows", [](FontDesigner& f) { return f.glyph('d', std::vector<std::string>{}); }, "1 to 255 rows"},
        {"empty rows", [](FontDesigner& f) { return f.glyph('e', {"", ""}); }, "1 to 255 columns"},
        {"twice in one map", [](FontDesigner& f) { return f.glyph('a', {"#"}); }, "given twice in map 0"},
        {"8-bit code", [](FontDesigner& f) { return f.glyph(static_cast<char>(0xC4), {"#"}); }, "not a 7-bit code"},
        {"copy from a missing map", [](FontDesigner& f) { return f.copy_glyph('z', 3); }, "no map 3"},
        {"copy of a missing glyph", [](FontDesigner& f) { return f.copy_glyph('z', 0); }, "'z' is not in map 0"},
    };
    for (const Case& c : cases) {
        FontDesigner font(kPaper);
        font.set_ink('#', kInk);
        ASSERT_TRUE(font.glyph('a', {"#"}).ok());
        const core::Status status = c.act(font);
        ASSERT_FALSE(status.ok()) << c.what;
        EXPECT_NE(status.error().find(c.expected), std::string::npos) << c.what << ": " << status.error();
    }
    // A designer with no glyphs cannot build.
    EXPECT_FALSE(FontDesigner(kPaper).build().ok());  // no glyphs at all
}

// ---------------------------------------------------------------------------

gfx2d::PaletteData grey_palette() {
    gfx2d::PaletteData palette{};
    // Each entry's three components are i / 4, giving 0 to 63; index 255 gives 63, which the
    // library check below reads back.
    for (std::size_t i = 0; i < 256; ++i) palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = std::uint8_t(i / 4);
    return palette;
}

Canvas numbered(int width, int height) {
    Canvas canvas(width, height);
    for (int y = 0; y < height; ++y) {
        // x / 3 makes runs of three equal pixels along each row, and y * 5 makes rows differ. For
        // example, pixel (7, 2) holds 2 + 10 = 12.
        for (int x = 0; x < width; ++x) canvas.at(x, y) = static_cast<std::uint8_t>((x / 3 + y * 5) % 256);
    }
    return canvas;
}

TEST(LibraryBuilder, WritesImagesInTheStatedOrderWithTheirStorage) {
    LibraryBuilder builder(grey_palette());
    ASSERT_TRUE(builder.add("logo-bg", numbered(320, 200), 0, gfx2d::ImageStorage::Plain).ok());
    ASSERT_TRUE(builder.add("frame-2", numbered(17, 9), 200, gfx2d::ImageStorage::RunLength).ok());
    // This image is filled entirely with its key, 129.
    ASSERT_TRUE(builder.add("frame-1", Canvas(4, 4, 129), 129, gfx2d::ImageStorage::RunLength).ok());
    const auto bytes = builder.bytes();
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    const auto library = gfx2d::ImageLibrary::load(bytes.value(), "data/test.zil");
    ASSERT_TRUE(library.ok()) << library.error();
    ASSERT_EQ(library->count(), 3u);
    // "frame-2" was added before "frame-1" and stays at index 1: the library keeps the order of
    // adding, not the order of names.
    EXPECT_EQ(library->at(1).name, "frame-2");
    EXPECT_EQ(library->at(2).name, "frame-1");
    EXPECT_FALSE(library->at(0).run_length());
    EXPECT_TRUE(library->at(1).run_length());
    EXPECT_EQ(library->at(1).key, 200);
    const Canvas expected = numbered(17, 9);
    // Decoding the run-length storage must give back exactly the cells that were added.
    EXPECT_TRUE(std::ranges::equal(gfx2d::decode_image(library->at(1)), expected.cells()));
    EXPECT_EQ(library->palette()[3 * 255], 63);
}

TEST(LibraryBuilder, RefusesNamesOffTheConventionAndRepeats) {
    struct Case {
        const char* name;
        bool ok;
    };
    constexpr Case cases[] = {
        {"logo-bg", true},  {"room-city-64c", true}, {"a", true},       {"Logo", false},
        {"-logo", false},   {"logo-", false},        {"lo--go", false}, {"", false},
        {"logo bg", false}, {"additive_blend_lut", true}, {"_lut", false}, {"blend_", false},
        {"blend__lut", false}, {"blend-_lut", false},
    };
    // Names that pass are lowercase words and digits joined by a single '-' or '_'. A separator at
    // either end, a doubled or mixed pair ("lo--go", "blend-_lut"), capitals, a space or an empty
    // name are refused.
    for (const Case& c : cases) EXPECT_EQ(is_image_name(c.name), c.ok) << c.name;

    LibraryBuilder builder(grey_palette());
    ASSERT_TRUE(builder.add("logo", Canvas(1, 1), 0, gfx2d::ImageStorage::Plain).ok());
    // A repeated name is refused even with identical pixels, and add refuses a malformed name too,
    // not only is_image_name.
    const auto again = builder.add("logo", Canvas(1, 1), 0, gfx2d::ImageStorage::Plain);
    ASSERT_FALSE(again.ok());
    EXPECT_NE(again.error().find("added twice"), std::string::npos);
    EXPECT_FALSE(builder.add("Logo", Canvas(1, 1), 0, gfx2d::ImageStorage::Plain).ok());
}

// ---------------------------------------------------------------------------

std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // PNG stores its lengths and sizes as 32-bit big-endian values.
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) | b[at + 3];
}

// The raw scanlines of a PNG written by encode_png, inflated from its one
// IDAT chunk.
std::vector<std::uint8_t> stored_scanlines(const std::vector<std::uint8_t>& png, std::size_t raw_size) {
    // The 8 signature bytes are followed by the IHDR chunk, which is 4 length bytes, 4 type bytes,
    // 13 data bytes and 4 CRC bytes. So the IDAT length sits at 33, its type at 37 and its data at
    // 41. This assumes IDAT comes straight after IHDR.
    const std::size_t idat = 8 + 12 + 13;  // signature, IHDR chunk
    const std::size_t length = be32(png, idat);
    EXPECT_EQ(std::string(png.begin() + idat + 4, png.begin() + idat + 8), "IDAT");
    std::vector<std::uint8_t> raw(raw_size);
    uLongf size = static_cast<uLongf>(raw_size);
    // uncompress sets size to the byte count it produced, and the resize trims raw to that count.
    EXPECT_EQ(uncompress(raw.data(), &size, png.data() + idat + 8, static_cast<uLong>(length)), Z_OK);
    raw.resize(size);
    return raw;
}

TEST(Png, WritesAValidRgbFile) {
    Picture picture(300, 80);
    for (int y = 0; y < 80; ++y) {
        // The uint8_t casts wrap red past x = 255; green is the row, and blue is x ^ y.
        for (int x = 0; x < 300; ++x) picture.at(x, y) = {std::uint8_t(x), std::uint8_t(y), std::uint8_t(x ^ y)};
    }
    const auto png = encode_png(picture);
    EXPECT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + 8),
              (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    // The IHDR data starts after the signature and the chunk's length and type: width at 16,
    // height at 20, then bit depth at 24 and colour type at 25.
    EXPECT_EQ(be32(png, 16), 300u);
    EXPECT_EQ(be32(png, 20), 80u);
    EXPECT_EQ(png[24], 8);  // bit depth
    EXPECT_EQ(png[25], 2);  // RGB
    // IEND with its well-known CRC.
    EXPECT_EQ(be32(png, png.size() - 4), 0xAE426082u);

    // Each row is 1 filter byte plus 300 × 3 colour bytes, which makes 901, times 80 rows.
    const auto raw = stored_scanlines(png, 80u * (1 + 900));
    ASSERT_EQ(raw.size(), 80u * (1 + 900));
    EXPECT_EQ(raw[0], 0);                  // filter byte
    // Row 0 starts at 0; pixel 7's blue byte is at 1 + 21 + 2 = 24.
    EXPECT_EQ(raw[1 + 3 * 7 + 2], 7 ^ 0);  // pixel (7, 0) blue
    // Row 1 starts at 901; pixel 2's green byte is 1 + 6 + 1 bytes further on and holds y = 1.
    EXPECT_EQ(raw[901 + 1 + 3 * 2 + 1], 1); // pixel (2, 1) green
}

TEST(Png, PaletteExpansionMatchesTheVideoLayer) {
    // These 6-bit components turn into 8-bit ones: both results agree with v × 255 / 63 rounded,
    // so 1 gives 4.05, which is 4, and 32 gives 129.5, which is 130, or 0x82.
    EXPECT_EQ(expand(0, 1, 32), (Rgb8{0x00, 0x04, 0x82}));
    EXPECT_EQ(expand(63, 63, 63), (Rgb8{0xFF, 0xFF, 0xFF}));
}

TEST(ContactSheet, ShowsEveryImageScaledWithKeyPixelsAsChecker) {
    LibraryBuilder builder(grey_palette());
    Canvas sprite(4, 2, 200);
    sprite.at(0, 0) = 0;  // key colour
    ASSERT_TRUE(builder.add("sprite", sprite, 0, gfx2d::ImageStorage::RunLength).ok());
    // At scale 3, this image is 1500 pixels wide.
    ASSERT_TRUE(builder.add("wide", Canvas(500, 10, 100), 0, gfx2d::ImageStorage::Plain).ok());
    const auto bytes = builder.bytes();
    const auto library = gfx2d::ImageLibrary::load(bytes.value(), "sheet.zil");
    ASSERT_TRUE(library.ok());
    const Picture sheet = contact_sheet(library.value(), 3);
    // The 1500-pixel image wraps to a row of its own.
    EXPECT_GE(sheet.width(), 1500);
    EXPECT_GE(sheet.height(), 2 * 30);
    // The sprite sits at the top-left margin: its key pixel is not black.
    const Rgb8 key_pixel = sheet.at(12, 12);
    // Pixel (12, 12) falls inside the sprite's key pixel at (0, 0); it must not show index 0's
    // colour there.
    EXPECT_NE(key_pixel, expand(0, 0, 0));
    // Three pixels to the right is the sprite's pixel (1, 0), which holds index 200; the grey
    // palette turns that into 50.
    EXPECT_EQ(sheet.at(12 + 3, 12), expand(50, 50, 50));  // index 200 / 4

    const std::string path = std::string(ZU_BINARY_DIR) + "/artkit-test/sheet.png";
    ASSERT_TRUE(builder.write_contact_sheet(path).ok());
    EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace

namespace {

TEST(GeneratorPaths, ReadsPackAndOptionalReviewDirectories) {
    // The arguments are mutable arrays because from_args takes a span of char* const, the way argv
    // is passed.
    char pack[] = "/b/pack", review[] = "/b/review/zu-art-room", extra[] = "x";
    char* const both[] = {pack, review};
    const auto paths = artkit::GeneratorPaths::from_args("zu-art-room", both);
    ASSERT_TRUE(paths.ok());
    EXPECT_EQ(paths->pack("room.zil"), "/b/pack/room.zil");
    EXPECT_EQ(paths->review("room.png"), "/b/review/zu-art-room/room.png");

    // With only the pack directory given, reviewing is off and review() returns an empty path.
    const auto pack_only = artkit::GeneratorPaths::from_args("zu-art-room", std::span(both, 1));
    ASSERT_TRUE(pack_only.ok());
    EXPECT_FALSE(pack_only->reviewing());
    EXPECT_EQ(pack_only->review("room.png"), "");

    char* const three[] = {pack, review, extra};
    // Both zero and three arguments give the same usage message, built from the generator's name.
    for (auto args : {std::span<char* const>(), std::span<char* const>(three)}) {
        const auto bad = artkit::GeneratorPaths::from_args("zu-art-room", args);
        ASSERT_FALSE(bad.ok());
        EXPECT_EQ(bad.error(), "usage: zu-art-room <pack-dir> [<review-dir>]");
    }
}

}  // namespace
