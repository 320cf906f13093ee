// Fonts by name from the mounted pack: found by the last component of
// their path, refused with one line when missing or damaged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gfx2d/font.h"
#include "gfx2d/image_library.h"
#include "gfx2d/pack_assets.h"
#include "io/pack.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Checks font loading through a mounted pack. SetUp builds a pack with a valid font, a copy of it
// cut to half its size, and an image library whose only image is the 8 by 4 sheet the font names.
// It writes the pack to a temporary file and mounts it, and TearDown unmounts it before deleting
// the file. The pack stores the entries under bare names such as "font.zuf", while the tests ask
// for "data/font.zuf". Each font load needs the library loaded first, because the font's sheet is
// looked up in it by name.
constexpr int kSheetWidth = 8;
constexpr int kSheetHeight = 4;

Bytes font_file() {
    gfx2d::FontSource source;
    source.sheet_name = "glyph-sheet";
    gfx2d::FontMap map;
    map.glyph_of.fill(gfx2d::kNoGlyph);
    // 'A' is the only character with a glyph. The tests expect a width of 5 and a line height of
    // kSheetHeight from this one entry.
    map.glyph_of['A'] = 0;
    map.glyphs.push_back({0, 5, kSheetHeight});
    source.maps.push_back(map);
    auto bytes = gfx2d::write_font(source);
    EXPECT_TRUE(bytes.ok()) << bytes.error();
    return bytes.value();
}

class PackFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        const Bytes sheet(kSheetWidth * kSheetHeight, 1);
        const std::vector<gfx2d::ImageSource> images = {
            {"glyph-sheet", kSheetWidth, kSheetHeight, 0, gfx2d::ImageStorage::Plain, sheet}};
        auto library = gfx2d::write_image_library(images, gfx2d::PaletteData{});
        ASSERT_TRUE(library.ok()) << library.error();
        Bytes damaged = font_file();
        // Halving a valid file gives a font that is present in the pack but cannot be read.
        damaged.resize(damaged.size() / 2);
        auto pack = io::write_pack({{"font.zuf", font_file()}, {"damaged.zuf", damaged}, {"scene.zil", library.value()}});
        ASSERT_TRUE(pack.ok()) << pack.error();
        m_path = (fs::temp_directory_path() / "pack_font_test.dat").string();
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before mount() reads it.
        std::ofstream(m_path, std::ios::binary)
            .write(reinterpret_cast<const char*>(pack.value().data()), static_cast<std::streamsize>(pack.value().size()));
        ASSERT_TRUE(io::mount(m_path).ok());
    }
    void TearDown() override {
        io::unmount();
        fs::remove(m_path);
    }
    std::string m_path;
};

TEST_F(PackFontTest, LoadsAgainstTheSceneLibrary) {
    auto library = gfx2d::load_image_library("data/scene.zil");
    ASSERT_TRUE(library.ok()) << library.error();
    auto font = gfx2d::load_font("data/font.zuf", library.value());
    ASSERT_TRUE(font.ok()) << font.error();
    EXPECT_EQ(font->sheet().name, "glyph-sheet");
    EXPECT_EQ(gfx2d::glyph_width(font.value(), 0, 'A'), 5);
    EXPECT_EQ(font->line_height(), kSheetHeight);
}

TEST_F(PackFontTest, MissingOrDamagedFontIsOneLine) {
    auto library = gfx2d::load_image_library("data/scene.zil");
    ASSERT_TRUE(library.ok()) << library.error();
    auto missing = gfx2d::load_font("data/missing.zuf", library.value());
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "data/missing.zuf: not in the pack");
    auto damaged = gfx2d::load_font("data/damaged.zuf", library.value());
    ASSERT_FALSE(damaged.ok());
    // rfind(prefix, 0) == 0 means the message starts with the asked-for path. The next check keeps
    // it to a single line.
    EXPECT_EQ(damaged.error().rfind("data/damaged.zuf: ", 0), 0u) << damaged.error();
    EXPECT_EQ(damaged.error().find('\n'), std::string::npos);
}

}  // namespace
