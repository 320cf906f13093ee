// The stencil font of the map and its instruments: 3 x 5 glyphs as bit rows
// (bit 2 is the left column), drawn in one ink with one column between
// letters.
#include <array>
#include <cctype>

#include "land_art.h"

namespace land_gen {

namespace {

// Each row is a three-bit mask in which 4 is the left column, 2 the middle and 1 the right; for
// '0', rows 7, 5, 5, 5, 7 give full top and bottom rows with only the sides between.
struct Glyph {
    char code;
    std::array<std::uint8_t, kGlyphHeight> rows;
};

constexpr Glyph kGlyphs[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 3, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 2, 2}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}},
    {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}}, {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}},
    {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}}, {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 2}},
    {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}}, {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}},
    {'O', {2, 5, 5, 5, 2}}, {'P', {6, 5, 6, 4, 4}}, {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}},
    {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}}, {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}},
    {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}}, {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}},
    {'.', {0, 0, 0, 0, 2}}, {':', {0, 2, 0, 2, 0}}, {'-', {0, 0, 7, 0, 0}}, {'/', {1, 1, 2, 4, 4}},
    {'+', {0, 2, 7, 2, 0}}, {'\'', {2, 2, 0, 0, 0}},
};

// Letters are matched as upper case, so lower-case text draws with the capitals; a character with
// no entry, such as a space, gives nullptr.
const Glyph* find(char c) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const Glyph& g : kGlyphs) {
        if (g.code == upper) return &g;
    }
    return nullptr;
}

}  // namespace

// Each character takes its glyph width plus one gap column, less the gap after the last; with
// three-column glyphs "2KM" is 3 * 4 - 1 = 11 wide, and empty text gives 0 rather than -1.
int text_width(std::string_view text) {
    return text.empty() ? 0 : int(text.size()) * (kGlyphWidth + 1) - 1;
}

void draw_text(artkit::Canvas& canvas, int x, int y, std::string_view text, std::uint8_t ink) {
    for (char c : text) {
        if (const Glyph* g = find(c)) {
            for (int row = 0; row < kGlyphHeight; ++row) {
                for (int col = 0; col < kGlyphWidth; ++col) {
                    if (g->rows[static_cast<std::size_t>(row)] & (4 >> col)) canvas.plot(x + col, y + row, ink);
                }
            }
        }
        // Advancing past unknown characters too leaves a blank cell, so drawn text keeps the width
        // text_width reports.
        x += kGlyphWidth + 1;
    }
}

}  // namespace land_gen
