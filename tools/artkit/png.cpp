// PNG writer, previews and contact sheets.
#include "tools/artkit/png.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

#include "io/png.h"
#include "tools/artkit/draw.h"

namespace artkit {

namespace {


// Contact-sheet layout, in sheet pixels.
constexpr int kSheetWrap = 1280;
// Besides spacing images apart, the margin pads every sheet edge and separates rows, which is why
// an empty library still gets a sheet at least two margins wide.
constexpr int kSheetMargin = 12;
constexpr int kLabelScale = 2;
constexpr int kLabelGap = 4;
constexpr Rgb8 kSheetBackground{44, 44, 52};
constexpr Rgb8 kCheckerLight{96, 96, 104};
constexpr Rgb8 kCheckerDark{72, 72, 80};
// Checker squares are measured in scaled sheet pixels, so they stay 4 pixels wide whatever `scale`
// is.
constexpr int kCheckerCell = 4;
constexpr Rgb8 kLabelColour{220, 220, 228};

// Labels: a 3 x 5 font of the characters image names use.
constexpr int kLabelWidth = 3;
constexpr int kLabelHeight = 5;
// `rows` is read row by row, three symbols per row; only '#' marks a lit cell.
struct LabelGlyph {
    char code;
    const char* rows;  // 15 symbols, row by row
};
constexpr LabelGlyph kLabelGlyphs[] = {
    {'a', ".#.#.#####.##.#"}, {'b', "##.#.###.#.###."}, {'c', ".###..#..#...##"}, {'d', "##.#.##.##.###."},
    {'e', "####..##.#..###"}, {'f', "####..##.#..#.."}, {'g', ".###..#.##.#.##"}, {'h', "#.##.#####.##.#"},
    {'i', "###.#..#..#.###"}, {'j', "..#..#..##.#.#."}, {'k', "#.##.###.#.##.#"}, {'l', "#..#..#..#..###"},
    {'m', "#.########.##.#"}, {'n', "##.#.##.##.##.#"}, {'o', ".#.#.##.##.#.#."}, {'p', "##.#.###.#..#.."},
    {'q', ".#.#.##.###..##"}, {'r', "##.#.###.#.##.#"}, {'s', ".###...#...###."}, {'t', "###.#..#..#..#."},
    {'u', "#.##.##.##.####"}, {'v', "#.##.##.##.#.#."}, {'w', "#.##.########.#"}, {'x', "#.##.#.#.#.##.#"},
    {'y', "#.##.#.#..#..#."}, {'z', "###..#.#.#..###"}, {'0', "####.##.##.####"}, {'1', ".#.##..#..#.###"},
    {'2', "##...#.#.#..###"}, {'3', "##...#.#...###."}, {'4', "#.##.####..#..#"}, {'5', "####..##...###."},
    {'6', ".###..####.####"}, {'7', "###..#.#..#..#."}, {'8', "####.#####.####"}, {'9', "####.####..###."},
    {'-', "......###......"}, {'_', "............###"}, {'.', ".............#."},
};

// Uppercase ASCII is folded to lowercase first because the table holds only lowercase letters; the
// search is linear, and the returned pointer is a string literal with static lifetime.
const char* label_rows(char code) {
    const char lower = (code >= 'A' && code <= 'Z') ? static_cast<char>(code - 'A' + 'a') : code;
    for (const LabelGlyph& glyph : kLabelGlyphs) {
        if (glyph.code == lower) return glyph.rows;
    }
    return "###.#.#.#.#.###";  // unknown: a box
}

// Each character takes (3 + 1) * 2 = 8 pixels, one spacing column included even after the last
// character, so a five-character name is 40 pixels wide; this must match the advance in
// draw_label.
int label_width(std::string_view text) {
    return static_cast<int>(text.size()) * (kLabelWidth + 1) * kLabelScale;
}

void draw_label(Picture& picture, int x, int y, std::string_view text) {
    for (char code : text) {
        const std::string_view rows = label_rows(code);
        // The size check stops early on a glyph string shorter than 15 symbols instead of reading
        // past its end.
        for (int i = 0; i < kLabelWidth * kLabelHeight && i < static_cast<int>(rows.size()); ++i) {
            if (rows[static_cast<std::size_t>(i)] != '#') continue;
            // Symbol i sits at column i % 3 and row i / 3; for example, i = 7 lands at offset (2,
            // 4) with kLabelScale 2.
            fill_rect(picture, x + (i % kLabelWidth) * kLabelScale, y + (i / kLabelWidth) * kLabelScale, kLabelScale,
                      kLabelScale, kLabelColour);
        }
        x += (kLabelWidth + 1) * kLabelScale;
    }
}

}  // namespace

// Copies the top two bits of the 6-bit value into the low two, so 0 gives 0 and 63 gives 255; for
// example, 32 gives 128 | 2 = 130.
Rgb8 expand(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    auto e = [](std::uint8_t v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); };
    return {e(r), e(g), e(b)};
}

// A scale below 1 is raised to 1. Each output pixel maps back to its canvas cell by integer
// division, and its palette entry starts at byte 3 * index.
Picture render(const Canvas& canvas, std::span<const std::uint8_t, gfx2d::kPaletteBytes> palette, int scale) {
    scale = std::max(scale, 1);
    Picture picture(canvas.width() * scale, canvas.height() * scale);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const std::size_t i = 3u * canvas.at(x / scale, y / scale);
            picture.at(x, y) = expand(palette[i], palette[i + 1], palette[i + 2]);
        }
    }
    return picture;
}

// The cells are flattened into packed r, g, b bytes in cell order, the layout io::encode_png_rgb
// is given.
std::vector<std::uint8_t> encode_png(const Picture& picture) {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(picture.cells().size() * 3);
    for (const Rgb8& c : picture.cells()) rgb.insert(rgb.end(), {c.r, c.g, c.b});
    return io::encode_png_rgb(picture.width(), picture.height(), rgb);
}

core::Status write_file(const std::string& path, std::span<const std::uint8_t> bytes) {
    const std::filesystem::path target(path);
    std::error_code error;
    // A directory that cannot be created is not reported on its own; it shows up as the open below
    // failing.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
    std::ofstream file(target, std::ios::binary | std::ios::trunc);
    if (!file) return core::Error{"cannot create \"" + path + "\""};
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Checking again after the write catches stream errors that opening alone cannot show.
    if (!file) return core::Error{"cannot write \"" + path + "\""};
    return core::success();
}

core::Status write_png(const std::string& path, const Picture& picture) { return write_file(path, encode_png(picture)); }

// Two passes: the first places every image and sizes the sheet, the second draws the images. Each
// slot is as wide as the wider of the scaled image and its label, and a row is as tall as its
// tallest slot.
Picture contact_sheet(const gfx2d::ImageLibrary& library, int scale) {
    scale = std::max(scale, 1);
    const int label_height = kLabelHeight * kLabelScale + kLabelGap;
    struct Place {
        int x, y;
    };
    std::vector<Place> places;
    int x = kSheetMargin, y = kSheetMargin, row_height = 0, width = 0;
    for (const gfx2d::Image& image : library.images()) {
        const int w = std::max(image.width * scale, label_width(image.name));
        const int h = image.height * scale + label_height;
        // A row wraps only when it already holds an image, so an image wider than the wrap still
        // gets a row of its own. For example, with x at 1100 and w 200, 1300 > 1280 wraps the row.
        if (x > kSheetMargin && x + w > kSheetWrap) {
            x = kSheetMargin;
            y += row_height + kSheetMargin;
            row_height = 0;
        }
        places.push_back({x, y});
        x += w + kSheetMargin;
        // `width` is measured after the trailing margin is added, so the right edge keeps its
        // margin.
        width = std::max(width, x);
        row_height = std::max(row_height, h);
    }
    Picture sheet(std::max(width, 2 * kSheetMargin), y + row_height + kSheetMargin, kSheetBackground);
    const auto palette = library.palette();
    // The library is expected to give the same order from at(i) as from images(), so places[i]
    // belongs to image i.
    for (std::size_t i = 0; i < library.count(); ++i) {
        const gfx2d::Image& image = library.at(i);
        const std::vector<std::uint8_t> pixels = gfx2d::decode_image(image);
        for (int py = 0; py < image.height * scale; ++py) {
            for (int px = 0; px < image.width * scale; ++px) {
                // Source pixels are row-major at the image's unscaled width, so each one covers a
                // scale x scale block.
                const std::uint8_t index = pixels[static_cast<std::size_t>((py / scale) * image.width + px / scale)];
                // The checker is measured from the image's own corner, so every image starts its
                // pattern the same way.
                const bool checker = ((px / kCheckerCell) + (py / kCheckerCell)) % 2 == 0;
                sheet.plot(places[i].x + px, places[i].y + py,
                           index == image.key ? (checker ? kCheckerLight : kCheckerDark)
                                              : expand(palette[3u * index], palette[3u * index + 1], palette[3u * index + 2]));
            }
        }
        draw_label(sheet, places[i].x, places[i].y + image.height * scale + kLabelGap, image.name);
    }
    return sheet;
}

}  // namespace artkit
