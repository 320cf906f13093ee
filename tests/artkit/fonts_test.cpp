// The demo's two fonts as the scenes load them: every character the
// headings, names and greetings use has a glyph in every map, a character
// keeps its width from map to map (the typing animation swaps maps in
// place), the heading font's space is blank only when clean, every glyph
// is full height, the sheet stands on its plate, and the glitched looks
// really are glitched.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gfx2d/font.h"
#include "gfx2d/image_library.h"
#include "tools/artkit/font_file.h"
#include "tools/artkit/library.h"
#include "tools/fonts/fonts.h"

namespace {

using fonts::Face;

struct Loaded {
    artkit::FontDesign design;
    gfx2d::ImageLibrary library;
    gfx2d::Font font;
};

// A scene library holding only the font's sheet, and the font loaded
// against it, as Credits and Twister load theirs.
Loaded load(Face face) {
    auto design = fonts::design(face);
    EXPECT_TRUE(design.ok()) << design.error();
    artkit::PaletteBuilder palette;
    EXPECT_TRUE(fonts::place_colours(palette).ok());
    artkit::LibraryBuilder builder(palette.palette());
    EXPECT_TRUE(fonts::add_sheet(builder, face).ok());
    auto library = gfx2d::ImageLibrary::load(builder.bytes().value(), "data/scene.zil");
    EXPECT_TRUE(library.ok()) << library.error();
    auto bytes = artkit::font_bytes(design.value(), fonts::sheet_name(face));
    EXPECT_TRUE(bytes.ok()) << bytes.error();
    auto font = gfx2d::Font::load(bytes.value(), fonts::file_name(face), library.value());
    EXPECT_TRUE(font.ok()) << font.error();
    return {std::move(design).value(), std::move(library).value(), std::move(font).value()};
}

struct FaceCase {
    Face face;
    std::string_view characters;
    std::size_t min_maps;
};
constexpr FaceCase kFaces[] = {
    {Face::Upper, fonts::kUpperCharacters, 3},
    {Face::Lower, fonts::kLowerCharacters, 1},
};

// The glyph's pixels, row by row, from the loaded sheet.
std::vector<std::uint8_t> pixels_of(const gfx2d::Font& font, int map, char code) {
    const gfx2d::Glyph* glyph = font.glyph(map, code);
    std::vector<std::uint8_t> out;
    if (glyph == nullptr) return out;
    const gfx2d::Image& sheet = font.sheet();
    for (int y = 0; y < glyph->height; ++y) {
        for (int x = 0; x < glyph->width; ++x) {
            out.push_back(sheet.data[static_cast<std::size_t>(y * sheet.width + glyph->x + x)]);
        }
    }
    return out;
}

bool blank(const std::vector<std::uint8_t>& pixels) {
    return std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t p) { return p == fonts::kPlate; });
}

TEST(Fonts, NamesAreThoseTheScenesAskFor) {
    EXPECT_EQ(fonts::file_name(Face::Upper), "fntupper.zuf");
    EXPECT_EQ(fonts::file_name(Face::Lower), "fntlower.zuf");
    EXPECT_TRUE(artkit::is_image_name(fonts::sheet_name(Face::Upper)));
    EXPECT_TRUE(artkit::is_image_name(fonts::sheet_name(Face::Lower)));
    EXPECT_NE(fonts::sheet_name(Face::Upper), fonts::sheet_name(Face::Lower));
}

TEST(Fonts, EveryCharacterHasAGlyphInEveryMapWithOneWidth) {
    for (const FaceCase& c : kFaces) {
        const Loaded loaded = load(c.face);
        const gfx2d::Font& font = loaded.font;
        EXPECT_GE(font.map_count(), c.min_maps) << fonts::file_name(c.face);
        for (char code : c.characters) {
            const gfx2d::Glyph* clean = font.glyph(0, code);
            ASSERT_NE(clean, nullptr) << fonts::file_name(c.face) << " '" << code << "'";
            for (int map = 1; map < static_cast<int>(font.map_count()); ++map) {
                const gfx2d::Glyph* look = font.glyph(map, code);
                ASSERT_NE(look, nullptr) << fonts::file_name(c.face) << " map " << map << " '" << code << "'";
                EXPECT_EQ(look->width, clean->width) << fonts::file_name(c.face) << " map " << map << " '" << code << "'";
            }
        }
    }
}

// The flicker draws any of these; the Credits scene picks by index.
TEST(Fonts, LowerFontCarriesTheFlickerSet) {
    const Loaded loaded = load(Face::Lower);
    for (char code : std::string_view("abcdefghijklmnopqrstuvwxyz0123456789!?#")) {
        const gfx2d::Glyph* glyph = loaded.font.glyph(0, code);
        ASSERT_NE(glyph, nullptr) << "'" << code << "'";
        EXPECT_FALSE(blank(pixels_of(loaded.font, 0, code))) << "'" << code << "'";
    }
}

TEST(Fonts, EveryGlyphIsFullHeightSoGlyphZeroGivesTheLineHeight) {
    for (const FaceCase& c : kFaces) {
        const Loaded loaded = load(c.face);
        const int height = loaded.font.sheet().height;
        EXPECT_EQ(loaded.font.line_height(), height) << fonts::file_name(c.face);
        for (std::size_t m = 0; m < loaded.font.map_count(); ++m) {
            for (const gfx2d::Glyph& glyph : loaded.font.map(m).glyphs) {
                EXPECT_EQ(glyph.height, height) << fonts::file_name(c.face) << " map " << m << " x " << glyph.x;
            }
        }
    }
}

// Credits stacks a heading and up to three names from row 130; Twister
// steps greetings 16 rows apart.
TEST(Fonts, LineHeightsFitTheScenesLayouts) {
    constexpr int kHeadingRow = 130, kNameGap = 8, kMaxNames = 3, kScreenHeight = 200, kGreetSpacing = 16;
    const int upper = load(Face::Upper).font.line_height();
    const int lower = load(Face::Lower).font.line_height();
    EXPECT_LE(kHeadingRow + upper + kNameGap + kMaxNames * lower, kScreenHeight);
    EXPECT_LE(lower, kGreetSpacing);
}

// The erase turns typed characters into spaces that start in the last map:
// a decaying glitch that ends blank.
TEST(Fonts, HeadingSpaceIsBlankOnlyWhenClean) {
    const Loaded loaded = load(Face::Upper);
    EXPECT_TRUE(blank(pixels_of(loaded.font, 0, ' ')));
    for (int map = 1; map < static_cast<int>(loaded.font.map_count()); ++map) {
        EXPECT_FALSE(blank(pixels_of(loaded.font, map, ' '))) << "map " << map;
    }
    EXPECT_TRUE(blank(pixels_of(load(Face::Lower).font, 0, ' ')));
}

TEST(Fonts, GlitchedLooksDifferFromTheCleanLetterAndFromEachOther) {
    const Loaded loaded = load(Face::Upper);
    for (char code : fonts::kUpperCharacters) {
        for (int map = 1; map < static_cast<int>(loaded.font.map_count()); ++map) {
            const auto look = pixels_of(loaded.font, map, code);
            EXPECT_FALSE(look == pixels_of(loaded.font, 0, code)) << "map " << map << " '" << code << "' is clean";
            EXPECT_FALSE(look == pixels_of(loaded.font, map - 1, code))
                << "map " << map << " '" << code << "' repeats map " << map - 1;
        }
    }
}

// Twister keys greetings on the sheet's first pixel, Credits draws the
// plate opaque: both need (0, 0) to be the plate, and no ink may share it.
TEST(Fonts, SheetStandsOnItsPlateInTheFontColours) {
    for (const FaceCase& c : kFaces) {
        const Loaded loaded = load(c.face);
        const gfx2d::Image& sheet = loaded.font.sheet();
        EXPECT_EQ(sheet.name, fonts::sheet_name(c.face));
        EXPECT_FALSE(sheet.run_length());
        EXPECT_EQ(sheet.key, fonts::kPlate);
        EXPECT_EQ(gfx2d::image_pixel(sheet, 0, 0).value(), fonts::kPlate) << fonts::file_name(c.face);
        for (std::uint8_t p : sheet.data) {
            ASSERT_GE(p, fonts::kPlate) << fonts::file_name(c.face);
            ASSERT_LT(p, fonts::kPlate + fonts::kColourCount) << fonts::file_name(c.face);
        }
        // Each letter has ink that is not the shadow.
        for (char code : c.characters) {
            if (code == ' ') continue;
            const auto pixels = pixels_of(loaded.font, 0, code);
            EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(),
                                    [](std::uint8_t p) { return p != fonts::kPlate && p != fonts::kShadow; }))
                << fonts::file_name(c.face) << " '" << code << "'";
        }
    }
}

// The two ways a scene gets the font colours give the same entries, and
// the plate is dark and the shadow darker.
TEST(Fonts, ColourHelpersAgree) {
    artkit::PaletteBuilder builder;
    ASSERT_TRUE(fonts::place_colours(builder).ok());
    gfx2d::PaletteData data{};
    fonts::write_colours(data);
    EXPECT_EQ(builder.palette(), data);
    const auto brightness = [&](int index) {
        return data[static_cast<std::size_t>(index * 3)] + data[static_cast<std::size_t>(index * 3 + 1)] +
               data[static_cast<std::size_t>(index * 3 + 2)];
    };
    EXPECT_LT(brightness(fonts::kShadow), brightness(fonts::kPlate));
    for (int i = 2; i < fonts::kColourCount; ++i) EXPECT_GT(brightness(fonts::kPlate + i), brightness(fonts::kPlate));
    // Placing them twice collides: a scene palette learns that at build time.
    EXPECT_FALSE(fonts::place_colours(builder).ok());
}

TEST(Fonts, SameSourceGivesTheSameBytes) {
    for (const FaceCase& c : kFaces) {
        const auto a = fonts::design(c.face).value();
        const auto b = fonts::design(c.face).value();
        EXPECT_EQ(artkit::font_bytes(a, "x").value(), artkit::font_bytes(b, "x").value());
        EXPECT_TRUE(std::equal(a.sheet.cells().begin(), a.sheet.cells().end(), b.sheet.cells().begin(),
                               b.sheet.cells().end()));
    }
}

}  // namespace
