// The two fonts built from their drawn faces: cells laid out per face,
// coloured, glitched for the heading font's extra maps, and handed to the
// art kit's font designer.
#include "tools/fonts/fonts.h"

#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "tools/artkit/font.h"   // FontDesigner
#include "tools/fonts/art.h"     // the drawn faces
#include "tools/fonts/glitch.h"  // clean_cell, glitched_cell

namespace fonts {
namespace {

using artkit::Canvas;
using artkit::Mask;

constexpr char kArtInk = '#';
constexpr char kArtPaper = '.';
constexpr char kArtHeader = '=';
constexpr std::string_view kArtSpace = "space";

// Cell padding around the letter box: one column left of the ink and one
// right of it for the shadow, so neighbouring letters stand two columns
// apart; rows above the box and one below it for the shadow (the heading
// cells keep room above and below for torn slices and debris).
struct Layout {
    std::string_view art;
    int box_rows = 0;
    int top = 0;
    int bottom = 0;
    std::uint8_t ink_first = 0;
    int maps = 1;
    std::string_view file;
    std::string_view sheet;
};

constexpr int kLeftPad = 1;
constexpr int kRightPad = 1;

Layout layout(Face face) {
    if (face == Face::Upper) {
        return {upper_art(), kUpperArtRows, 2, 2, kHeadingFirst, kUpperMaps, "fntupper.zuf", "font-upper"};
    }
    return {lower_art(), kLowerArtRows, 1, 1, kNameFirst, 1, "fntlower.zuf", "font-lower"};
}

struct Art {
    char code = 0;
    Mask cell;  // the letter placed in its padded cell
};

// Reads "=X" headers and the rows of '#' and '.' under them.
core::Result<std::vector<Art>> parse_art(const Layout& face) {
    std::vector<Art> glyphs;
    std::vector<std::string_view> rows;
    char code = 0;
    auto finish = [&]() -> core::Status {
        if (rows.empty()) return core::success();
        const std::string which = std::string(face.file) + ": glyph '" + std::string(1, code) + "'";
        if (static_cast<int>(rows.size()) != face.box_rows) {
            return core::Error{which + " has " + std::to_string(rows.size()) + " rows, the letter box " +
                               std::to_string(face.box_rows)};
        }
        const int width = static_cast<int>(rows[0].size());
        Mask cell(kLeftPad + width + kRightPad, face.top + face.box_rows + face.bottom, 0);
        for (int y = 0; y < face.box_rows; ++y) {
            const std::string_view row = rows[static_cast<std::size_t>(y)];
            if (static_cast<int>(row.size()) != width) {
                return core::Error{which + ": row " + std::to_string(y) + " is not " + std::to_string(width) + " wide"};
            }
            for (int x = 0; x < width; ++x) {
                if (row[static_cast<std::size_t>(x)] == kArtInk) {
                    cell.at(kLeftPad + x, face.top + y) = 1;
                } else if (row[static_cast<std::size_t>(x)] != kArtPaper) {
                    return core::Error{which + ": row " + std::to_string(y) + " holds '" +
                                       std::string(1, row[static_cast<std::size_t>(x)]) + "'"};
                }
            }
        }
        glyphs.push_back({code, std::move(cell)});
        rows.clear();
        return core::success();
    };

    std::string_view text = face.art;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty()) continue;
        if (line[0] == kArtHeader) {
            if (auto status = finish(); !status.ok()) return core::Error{status.error()};
            const std::string_view name = line.substr(1);
            if (name != kArtSpace && name.size() != 1) {
                return core::Error{std::string(face.file) + ": bad glyph header '" + std::string(line) + "'"};
            }
            code = name == kArtSpace ? ' ' : name[0];
            continue;
        }
        rows.push_back(line);
    }
    if (auto status = finish(); !status.ok()) return core::Error{status.error()};
    return glyphs;
}

// Ink symbols for the designer: the plate is paper, every other font
// colour a letter of its own.
constexpr char kFirstSymbol = 'a';

char symbol_of(std::uint8_t colour) {
    return colour == kPlate ? kArtPaper : static_cast<char>(kFirstSymbol + (colour - kPlate));
}

std::vector<std::string> rows_of(const Canvas& cell) {
    std::vector<std::string> rows(static_cast<std::size_t>(cell.height()));
    for (int y = 0; y < cell.height(); ++y) {
        for (int x = 0; x < cell.width(); ++x) rows[static_cast<std::size_t>(y)] += symbol_of(cell.at(x, y));
    }
    return rows;
}

// The letters of the other case share these glyphs, so a heading or a
// handle typed in the wrong case still shows.
char other_case(char code) {
    const auto c = static_cast<unsigned char>(code);
    if (std::isupper(c)) return static_cast<char>(std::tolower(c));
    if (std::islower(c)) return static_cast<char>(std::toupper(c));
    return 0;
}

// One seed per character and map, so each letter decays its own way.
constexpr std::uint64_t kGlitchSeed = 0x5A5F'F0E7;

// The night colours of the plate and shadow, the heading cyan, the glitch
// magenta, the echo and the name amber: steps of the master ramps.
constexpr std::array<artkit::Rgb6, kColourCount> kColours = {{
    {3, 3, 9},                                  // plate: night
    {1, 1, 4},                                  // shadow: night, darkest
    {3, 32, 42},   {25, 54, 60}, {56, 63, 63},  // heading: cyan
    {31, 4, 28},   {52, 13, 46}, {62, 39, 59},  // glitch: magenta
    {1, 22, 31},                                // echo: cyan, dim
    {50, 30, 7},   {61, 47, 21}, {63, 56, 34},  // names: amber
}};

}  // namespace

std::string_view file_name(Face face) { return layout(face).file; }
std::string_view sheet_name(Face face) { return layout(face).sheet; }

core::Result<artkit::FontDesign> design(Face face) {
    const Layout face_layout = layout(face);
    auto glyphs = parse_art(face_layout);
    if (!glyphs.ok()) return core::Error{glyphs.error()};
    const CellStyle style{face_layout.top, face_layout.box_rows, face_layout.ink_first};

    artkit::FontDesigner designer(kPlate);
    for (int i = 1; i < kColourCount; ++i) {
        designer.set_ink(symbol_of(static_cast<std::uint8_t>(kPlate + i)), static_cast<std::uint8_t>(kPlate + i));
    }
    for (int map = 0; map < face_layout.maps; ++map) {
        designer.add_map();
        for (const Art& art : glyphs.value()) {
            const auto seed = kGlitchSeed + static_cast<std::uint64_t>(art.code) * kMaxGlitchLevel * 16 +
                              static_cast<std::uint64_t>(map);
            const Canvas cell = map == 0 ? clean_cell(art.cell, style) : glitched_cell(art.cell, style, map, seed);
            const std::vector<std::string> rows = rows_of(cell);
            if (auto status = designer.glyph(art.code, rows); !status.ok()) return core::Error{status.error()};
            if (const char other = other_case(art.code); other != 0) {
                if (auto status = designer.glyph(other, rows); !status.ok()) return core::Error{status.error()};
            }
        }
    }
    return designer.build();
}

core::Status add_sheet(artkit::LibraryBuilder& library, Face face) {
    auto font = design(face);
    if (!font.ok()) return core::Error{font.error()};
    return library.add(sheet_name(face), font.value().sheet, kPlate, gfx2d::ImageStorage::Plain);
}

core::Status place_colours(artkit::PaletteBuilder& palette) {
    artkit::Ramp ramp{"fonts", {kColours.begin(), kColours.end()}};
    auto placed = palette.place(ramp, kPlate);
    if (!placed.ok()) return core::Error{placed.error()};
    return core::success();
}

void write_colours(gfx2d::PaletteData& palette) {
    for (int i = 0; i < kColourCount; ++i) {
        const auto at = static_cast<std::size_t>((kPlate + i) * 3);
        palette[at] = kColours[static_cast<std::size_t>(i)].r;
        palette[at + 1] = kColours[static_cast<std::size_t>(i)].g;
        palette[at + 2] = kColours[static_cast<std::size_t>(i)].b;
    }
}

}  // namespace fonts
