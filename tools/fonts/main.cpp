// zu-art-fonts: writes "fntupper.zuf" and "fntlower.zuf" into the pack,
// checks that both load against their sheets, and for review a library of
// specimens: every glyph of every map, a heading caught mid-typing and a
// few names and greetings, shown at 3x on the contact sheet.
#include <string>
#include <string_view>
#include <vector>

#include "gfx2d/font.h"
#include "gfx2d/image_library.h"
#include "tools/artkit/artkit.h"
#include "tools/artkit/font_file.h"
#include "tools/fonts/fonts.h"

namespace {

using artkit::Canvas;
using artkit::FontDesign;
using fonts::Face;

constexpr int kSpecimenWidth = 300;  // lines wrap before this
constexpr int kLineGap = 2;
constexpr int kMargin = 2;
// The specimens show the plate as it is: their key is a colour no glyph uses.
constexpr std::uint8_t kReviewKey = 0;

// A heading caught mid-typing: the letters typed so far, the newest still
// glitched (map numbers per position, as the Credits scene steps them).
constexpr std::string_view kTypingText = "  GRAPHIC";
constexpr int kTypingMaps[] = {0, 0, 0, 0, 0, 0, 1, 2, 3};

const std::vector<std::string_view> kUpperSamples = {"CODE DESIGN MUSIC", "GRAPHICS: 1994 (V2.0)!"};
const std::vector<std::string_view> kLowerSamples = {"the quick brown fox jumps", "over the lazy dog. #1?!",
                                                     "greetings to every_scener - 0123456789"};

// Pastes the glyph of `code` in `map` at the pen and advances it.
void put_glyph(Canvas& out, const FontDesign& font, std::size_t map, char code, int& pen_x, int y) {
    const auto& glyphs = font.maps[map];
    const std::uint8_t number = glyphs.glyph_of[static_cast<std::size_t>(code) & 0x7F];
    if (number == artkit::kNoGlyph) return;
    const artkit::FontGlyph& glyph = glyphs.glyphs[number];
    for (int row = 0; row < glyph.height; ++row) {
        for (int col = 0; col < glyph.width; ++col) out.plot(pen_x + col, y + row, font.sheet.at(glyph.x + col, row));
    }
    pen_x += glyph.width;
}

int glyph_width(const FontDesign& font, std::size_t map, char code) {
    const std::uint8_t number = font.maps[map].glyph_of[static_cast<std::size_t>(code) & 0x7F];
    return number == artkit::kNoGlyph ? 0 : font.maps[map].glyphs[number].width;
}

// Lines of text, each character in the map `map_at` gives its position.
template <typename MapAt>
Canvas specimen(const FontDesign& font, const std::vector<std::string>& lines, MapAt map_at) {
    const int line_height = font.sheet.height() + kLineGap;
    Canvas out(kSpecimenWidth + 2 * kMargin, kMargin + line_height * static_cast<int>(lines.size()), fonts::kPlate);
    int y = kMargin;
    for (const std::string& line : lines) {
        int pen_x = kMargin;
        for (std::size_t i = 0; i < line.size(); ++i) put_glyph(out, font, map_at(i), line[i], pen_x, y);
        y += line_height;
    }
    return out;
}

// Every character of the font in `map`, wrapped to the specimen width.
std::vector<std::string> character_lines(const FontDesign& font, std::size_t map, std::string_view characters) {
    std::vector<std::string> lines(1);
    int width = 0;
    for (char code : characters) {
        const int w = glyph_width(font, map, code);
        if (width + w > kSpecimenWidth) {
            lines.emplace_back();
            width = 0;
        }
        lines.back() += code;
        width += w;
    }
    return lines;
}

void add_specimens(artkit::LibraryBuilder& review, Face face, const FontDesign& font, std::string_view characters,
                   const std::vector<std::string_view>& samples) {
    const std::string prefix = face == Face::Upper ? "upper" : "lower";
    for (std::size_t map = 0; map < font.maps.size(); ++map) {
        std::vector<std::string> lines = character_lines(font, map, characters);
        for (std::string_view sample : samples) lines.emplace_back(sample);
        artkit::take(review.add(prefix + "-map-" + std::to_string(map),
                                specimen(font, lines, [map](std::size_t) { return map; }), kReviewKey,
                                gfx2d::ImageStorage::Plain));
    }
}

// The fonts must load, as the scenes will load them, against a library
// holding their sheets.
void check_fonts(const gfx2d::PaletteData& palette, const std::vector<std::uint8_t>& upper,
                 const std::vector<std::uint8_t>& lower) {
    artkit::LibraryBuilder sheets(palette);
    artkit::take(fonts::add_sheet(sheets, Face::Upper));
    artkit::take(fonts::add_sheet(sheets, Face::Lower));
    const std::vector<std::uint8_t> bytes = artkit::take(sheets.bytes());
    const gfx2d::ImageLibrary library = artkit::take(gfx2d::ImageLibrary::load(bytes, "sheets.zil"));
    artkit::take(gfx2d::Font::load(upper, fonts::file_name(Face::Upper), library));
    artkit::take(gfx2d::Font::load(lower, fonts::file_name(Face::Lower), library));
}

}  // namespace

int main(int argc, char** argv) {
    const auto paths = artkit::take(artkit::GeneratorPaths::from_args(
        "zu-art-fonts", {argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0)}));

    const FontDesign upper = artkit::take(fonts::design(Face::Upper));
    const FontDesign lower = artkit::take(fonts::design(Face::Lower));
    const auto upper_bytes = artkit::take(artkit::font_bytes(upper, fonts::sheet_name(Face::Upper)));
    const auto lower_bytes = artkit::take(artkit::font_bytes(lower, fonts::sheet_name(Face::Lower)));

    artkit::PaletteBuilder palette;
    artkit::take(fonts::place_colours(palette));
    check_fonts(palette.palette(), upper_bytes, lower_bytes);

    artkit::take(artkit::write_file(paths.pack(fonts::file_name(Face::Upper)), upper_bytes));
    artkit::take(artkit::write_file(paths.pack(fonts::file_name(Face::Lower)), lower_bytes));
    if (!paths.reviewing()) return 0;

    artkit::LibraryBuilder review(palette.palette());
    add_specimens(review, Face::Upper, upper, fonts::kUpperCharacters, kUpperSamples);
    add_specimens(review, Face::Lower, lower, fonts::kLowerCharacters, kLowerSamples);
    const std::vector<std::string> typing = {std::string(kTypingText)};
    artkit::take(review.add("upper-typing",
                            specimen(upper, typing,
                                     [](std::size_t i) {
                                         return i < std::size(kTypingMaps) ? static_cast<std::size_t>(kTypingMaps[i])
                                                                           : std::size_t{0};
                                     }),
                            kReviewKey, gfx2d::ImageStorage::Plain));
    artkit::take(review.write(paths.review("fonts.zil")));
    artkit::take(review.write_contact_sheet(paths.review("fonts.png")));
    return 0;
}
