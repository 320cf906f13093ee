// Font designs written as ".zuf" files: the maps reach the file glyph for
// glyph, the font loads against the sheet a scene library stores, draws
// the designed pixels, and refuses what the writer refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "gfx2d/blit.h"
#include "gfx2d/font.h"
#include "gfx2d/image_library.h"
#include "tools/artkit/font.h"
#include "tools/artkit/font_file.h"
#include "tools/artkit/library.h"

namespace {

using namespace artkit;

constexpr std::uint8_t kPaper = 3;
constexpr std::uint8_t kInk = 9;
constexpr std::uint8_t kGlitch = 12;
constexpr const char* kSheet = "test-sheet";

// Two maps: a clean 'A' and space, then a glitched 'A' and the same space
// (shared on the sheet), plus a 'B' only the second map has.
FontDesign two_map_design() {
    FontDesigner font(kPaper);
    font.set_ink('#', kInk);
    font.set_ink('+', kGlitch);
    font.add_map();
    EXPECT_TRUE(font.glyph('A', {".#.", "#.#", "###", "#.#"}).ok());
    EXPECT_TRUE(font.glyph(' ', {"..", "..", "..", ".."}).ok());
    font.add_map();
    EXPECT_TRUE(font.glyph('A', {"+#.", "#.#", ".+#", "#.#"}).ok());
    EXPECT_TRUE(font.copy_glyph(' ', 0).ok());
    EXPECT_TRUE(font.glyph('B', {"##", "#+", "##", "#+"}).ok());
    auto design = font.build();
    EXPECT_TRUE(design.ok()) << design.error();
    return std::move(design).value();
}

gfx2d::ImageLibrary library_with_sheet(const FontDesign& design) {
    LibraryBuilder builder(gfx2d::PaletteData{});
    EXPECT_TRUE(builder.add(kSheet, design.sheet, design.paper, gfx2d::ImageStorage::Plain).ok());
    auto bytes = builder.bytes();
    EXPECT_TRUE(bytes.ok()) << bytes.error();
    auto library = gfx2d::ImageLibrary::load(bytes.value(), "data/test.zil");
    EXPECT_TRUE(library.ok()) << library.error();
    return std::move(library).value();
}

TEST(FontFile, SourceCarriesEveryMapGlyphForGlyph) {
    const FontDesign design = two_map_design();
    const gfx2d::FontSource source = font_source(design, kSheet);
    EXPECT_EQ(source.sheet_name, kSheet);
    ASSERT_EQ(source.maps.size(), design.maps.size());
    for (std::size_t m = 0; m < design.maps.size(); ++m) {
        EXPECT_EQ(source.maps[m].glyph_of, design.maps[m].glyph_of) << "map " << m;
        ASSERT_EQ(source.maps[m].glyphs.size(), design.maps[m].glyphs.size()) << "map " << m;
        for (std::size_t g = 0; g < design.maps[m].glyphs.size(); ++g) {
            const FontGlyph& want = design.maps[m].glyphs[g];
            EXPECT_EQ(source.maps[m].glyphs[g], (gfx2d::Glyph{want.x, want.width, want.height}))
                << "map " << m << " glyph " << g;
        }
    }
}

// Through the file and the reader, each map draws its own designed pixels
// and advances the pen by the designed widths.
TEST(FontFile, WrittenFontDrawsTheDesignedGlyphs) {
    const FontDesign design = two_map_design();
    const gfx2d::ImageLibrary library = library_with_sheet(design);
    auto bytes = font_bytes(design, kSheet);
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    auto font = gfx2d::Font::load(bytes.value(), "data/test.zuf", library);
    ASSERT_TRUE(font.ok()) << font.error();
    ASSERT_EQ(font->map_count(), 2u);

    struct Case {
        int map;
        char code;
    };
    for (const Case c : {Case{0, 'A'}, Case{0, ' '}, Case{1, 'A'}, Case{1, ' '}, Case{1, 'B'}}) {
        const FontMap& map = design.maps[static_cast<std::size_t>(c.map)];
        const FontGlyph& glyph = map.glyphs[map.glyph_of[static_cast<std::size_t>(c.code)]];
        std::vector<std::uint8_t> pixels(gfx2d::kScreenPixels, 0);
        int pen = 10;
        gfx2d::draw_glyph(font.value(), c.code, c.map, gfx2d::Screen(pixels.data(), gfx2d::kScreenPixels), pen, 5);
        EXPECT_EQ(pen, 10 + glyph.width) << c.map << " '" << c.code << "'";
        for (int y = 0; y < glyph.height; ++y) {
            for (int x = 0; x < glyph.width; ++x) {
                EXPECT_EQ(pixels[static_cast<std::size_t>((5 + y) * gfx2d::kScreenWidth + 10 + x)],
                          design.sheet.at(glyph.x + x, y))
                    << "map " << c.map << " '" << c.code << "' at " << x << ", " << y;
            }
        }
    }
    EXPECT_EQ(gfx2d::glyph_width(font.value(), 0, 'B'), 0);  // only the second map has it
}

TEST(FontFile, RefusesWhatTheWriterRefuses) {
    FontDesign design = two_map_design();
    EXPECT_FALSE(font_bytes(design, "").ok());  // no sheet name
    design.maps[1].glyph_of['B'] = 40;          // a glyph number past the table
    const auto bytes = font_bytes(design, kSheet);
    ASSERT_FALSE(bytes.ok());
    EXPECT_NE(bytes.error().find("map 1"), std::string::npos) << bytes.error();
}

TEST(FontFile, WriteNamesThePathItFailedOn) {
    FontDesign design = two_map_design();
    design.maps.clear();
    const std::string path = (std::filesystem::temp_directory_path() / "font_file_test.zuf").string();
    const auto status = write_font_file(path, design, kSheet);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().rfind(path + ": ", 0), 0u) << status.error();
    EXPECT_FALSE(std::filesystem::exists(path));

    const FontDesign good = two_map_design();
    ASSERT_TRUE(write_font_file(path, good, kSheet).ok());
    EXPECT_EQ(std::filesystem::file_size(path), font_bytes(good, kSheet).value().size());
    std::filesystem::remove(path);
}

}  // namespace
