// Fonts: load against a library holding the sheets our fonts name, then
// draw every code of every map, keyed and plain, on the screen and across
// its edges, and measure text.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gfx2d/font.h"
#include "tests/fuzz/fuzz.h"

namespace {

// Sheets as wide as a glyph's 16-bit x reaches is too much memory; these
// are wide enough for every glyph of our fonts, so the seeds load.
constexpr std::uint16_t kSheetWidth = 4096;
constexpr std::uint16_t kSheetHeight = 255;

const gfx2d::ImageLibrary& sheets() {
    static const std::optional<gfx2d::ImageLibrary> library = [] {
        std::vector<std::uint8_t> pixels(std::size_t{kSheetWidth} * kSheetHeight);
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7 % 251);
        const std::vector<std::uint8_t> small(16 * 16, 3);
        const gfx2d::ImageSource images[] = {
            {"font-upper", kSheetWidth, kSheetHeight, 0, gfx2d::ImageStorage::Plain, pixels},
            {"font-lower", kSheetWidth, kSheetHeight, 0, gfx2d::ImageStorage::Plain, pixels},
            {"font-small", 16, 16, 0, gfx2d::ImageStorage::Plain, small},
            {"font-packed", 16, 16, 0, gfx2d::ImageStorage::RunLength, small},
        };
        std::array<std::uint8_t, gfx2d::kPaletteBytes> palette{};
        static const std::vector<std::uint8_t> file = gfx2d::write_image_library(images, palette).value();
        return std::optional(gfx2d::ImageLibrary::load(file, "sheets.zil").value());
    }();
    return *library;
}

}  // namespace

ZU_FUZZ_TARGET {
    auto loaded = gfx2d::Font::load(fuzz::bytes(data, size), "fuzz.zuf", sheets());
    if (!loaded) return 0;
    const gfx2d::Font& font = loaded.value();
    static std::array<std::uint8_t, gfx2d::kScreenPixels> screen{};
    std::string codes;
    for (int c = 1; c < 256; ++c) codes += static_cast<char>(c);
    (void)font.line_height();
    for (int map = -1; map <= static_cast<int>(font.map_count()); ++map) {
        const int width = gfx2d::text_width(font, map, codes);
        fuzz::expect(width >= 0);
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{-width / 2, -100}, std::pair{300, 190},
                                   std::pair{-2000000000, 2000000000}}) {
            gfx2d::draw_text(x, y, font, codes, map, screen);
            gfx2d::draw_text_keyed(x, y, font, codes, map, screen, 0);
        }
        for (const char code : codes) (void)gfx2d::glyph_width(font, map, code);
    }
    return 0;
}
