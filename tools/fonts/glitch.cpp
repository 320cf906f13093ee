// Clean and glitched glyph cells.
#include "tools/fonts/glitch.h"

#include <algorithm>
#include <array>
#include <vector>

#include "tools/artkit/random.h"  // Rng
#include "tools/fonts/fonts.h"    // palette entries

namespace fonts {
namespace {

using artkit::Canvas;
using artkit::Mask;

// Per level (index 0 unused: the clean letter).
constexpr std::array<int, 4> kMaxSliceShift = {0, 2, 2, 4};          // columns a torn slice moves
constexpr std::array<float, 4> kSliceChance = {0, 0.3f, 0.45f, 0.7f};
constexpr std::array<int, 4> kMinSliceRows = {0, 1, 1, 2};           // rows per slice
constexpr std::array<int, 4> kMaxSliceRows = {0, 3, 3, 4};
// A period of 0 (the clean and faintest levels) makes dropouts() lose one ink row instead; 3 loses
// every third scanline, 2 every other.
constexpr std::array<int, 4> kDropoutPeriod = {0, 0, 3, 2};          // every n-th scanline lost
// Columns to the left of each torn row's ink where the ghost colour is drawn, following that row's
// slice shift.
constexpr std::array<int, 4> kEchoOffset = {0, 0, 1, 2};             // cyan echo beside the letter
// Letter* counts feed add_debris when the cell has ink, Blank* counts when it has none, so a space
// still shows damage from level 1.
constexpr std::array<int, 4> kLetterStreaks = {0, 0, 1, 2};
constexpr std::array<int, 4> kLetterBlocks = {0, 0, 1, 2};
constexpr std::array<int, 4> kBlankStreaks = {0, 1, 2, 3};
constexpr std::array<int, 4> kBlankBlocks = {0, 1, 1, 2};
constexpr int kMaxStreak = 6;

// Chooses between the letter and blank debris counts in glitched_cell.
bool has_ink(const Mask& cell) {
    return std::any_of(cell.cells().begin(), cell.cells().end(), [](std::uint8_t v) { return v != 0; });
}

bool row_has_ink(const Mask& cell, int y) {
    for (int x = 0; x < cell.width(); ++x) {
        if (cell.at(x, y) != 0) return true;
    }
    return false;
}

std::vector<int> ink_rows(const Mask& cell) {
    std::vector<int> rows;
    for (int y = 0; y < cell.height(); ++y) {
        if (row_has_ink(cell, y)) rows.push_back(y);
    }
    return rows;
}

// Uses the same ramp step as the letter's ink on that row, so magenta slices keep the vertical
// shading.
std::uint8_t glitch_colour(const CellStyle& style, int row) {
    return static_cast<std::uint8_t>(kGlitchFirst + ramp_step(style, row));
}

// Horizontal shift of each row: the letter torn into slices.
std::vector<int> slice_shifts(const Mask& cell, int level, artkit::Rng& rng) {
    // Walks the cell in runs of slice rows, each run sharing one shift; level must be 1 or more,
    // since index 0 has zero slice rows and y would never advance.
    std::vector<int> shift(static_cast<std::size_t>(cell.height()), 0);
    bool torn = false;
    for (int y = 0; y < cell.height();) {
        const int rows = rng.range(kMinSliceRows[level], kMaxSliceRows[level]);
        int s = 0;
        if (rng.chance(kSliceChance[level])) {
            s = rng.range(1, kMaxSliceShift[level]) * (rng.chance(0.5f) ? 1 : -1);
        }
        for (int r = y; r < std::min(y + rows, cell.height()); ++r) {
            shift[static_cast<std::size_t>(r)] = s;
            // Only a shifted row with ink counts as torn, because a shift over blank rows leaves
            // the cell unchanged.
            torn = torn || (s != 0 && row_has_ink(cell, r));
        }
        y += rows;
    }
    // Even the faintest glitch tears the letter somewhere, or it would
    // look like the clean one.
    const std::vector<int> rows = ink_rows(cell);
    if (!torn && !rows.empty()) {
        // Fallback tear: a random ink row and the one below it (clipped at the cell foot) move one
        // column either way.
        const int y = rows[static_cast<std::size_t>(rng.range(0, static_cast<int>(rows.size()) - 1))];
        const int s = rng.chance(0.5f) ? 1 : -1;
        for (int r = y; r < std::min(y + 2, cell.height()); ++r) shift[static_cast<std::size_t>(r)] = s;
    }
    return shift;
}

// Scanlines the signal loses; the faintest level loses one row of the letter.
std::vector<bool> dropouts(const Mask& cell, int level, artkit::Rng& rng) {
    std::vector<bool> lost(static_cast<std::size_t>(cell.height()), false);
    const int period = kDropoutPeriod[level];
    if (period > 0) {
        // The random phase sets which rows drop: with period 3 and phase 1, rows 2, 5, 8 and so on
        // are lost.
        const int phase = rng.range(0, period - 1);
        for (int y = 0; y < cell.height(); ++y) lost[static_cast<std::size_t>(y)] = (y + phase) % period == 0;
    } else if (const std::vector<int> rows = ink_rows(cell); rows.size() > 1) {
        lost[static_cast<std::size_t>(rows[static_cast<std::size_t>(rng.range(0, static_cast<int>(rows.size()) - 1))])] = true;
    }
    return lost;
}

void add_shadow(Canvas& out) {
    // Every non-plate, non-shadow pixel casts a shadow one down and right, onto plate only; row 0
    // and column 0 never receive one, and the kShadow test keeps shadow from casting more shadow.
    for (int y = out.height() - 1; y >= 1; --y) {
        for (int x = out.width() - 1; x >= 1; --x) {
            const std::uint8_t above_left = out.at(x - 1, y - 1);
            if (out.at(x, y) == kPlate && above_left != kPlate && above_left != kShadow) out.at(x, y) = kShadow;
        }
    }
}

// Short runs of corrupt scanline and square blocks of bad data, on the
// plate only.
void add_debris(Canvas& out, const CellStyle& style, int streaks, int blocks, artkit::Rng& rng) {
    // Debris rows run from one above the letter box to one below it, clamped to the cell; for the
    // heading face (top 2, box 12, height 16) that is rows 1 to 14.
    const int first_row = std::max(0, style.top - 1);
    const int last_row = std::min(out.height() - 1, style.top + style.box_rows);
    auto put = [&](int x, int y, std::uint8_t colour) {
        if (out.contains(x, y) && out.at(x, y) == kPlate) out.at(x, y) = colour;
    };
    for (int i = 0; i < streaks; ++i) {
        const int y = rng.range(first_row, last_row);
        const int length = rng.range(2, std::min(kMaxStreak, out.width()));
        // Streaks and blocks are placed fully inside the cell width, and put() only overwrites
        // plate, so ink, ghost and shadow stay intact.
        const int x0 = rng.range(0, out.width() - length);
        const std::uint8_t colour = rng.chance(0.5f) ? kGhost : glitch_colour(style, y);
        for (int x = x0; x < x0 + length; ++x) put(x, y, colour);
    }
    for (int i = 0; i < blocks; ++i) {
        const int w = rng.range(1, 3);
        // Blocks come out 1x2, 2x2 or 3x1.
        const int h = w == 3 ? 1 : 2;
        const int x0 = rng.range(0, out.width() - w);
        const int y0 = rng.range(first_row, last_row - h + 1);
        const std::uint8_t colour = rng.chance(0.6f) ? static_cast<std::uint8_t>(kGlitchFirst + kRampSteps - 1)
                                                     : static_cast<std::uint8_t>(kHeadingFirst + kRampSteps - 1);
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) put(x, y, colour);
        }
    }
}

}  // namespace

int ramp_step(const CellStyle& style, int row) {
    // Rows outside the box clamp to its first or last row. With 12 box rows, box rows 0-3 give
    // step 2, 4-7 step 1 and 8-11 step 0.
    const int in_box = std::clamp(row - style.top, 0, style.box_rows - 1);
    return kRampSteps - 1 - in_box * kRampSteps / style.box_rows;
}

Canvas clean_cell(const Mask& cell, const CellStyle& style) {
    Canvas out(cell.width(), cell.height(), kPlate);
    for (int y = 0; y < cell.height(); ++y) {
        for (int x = 0; x < cell.width(); ++x) {
            if (cell.at(x, y) != 0) out.at(x, y) = static_cast<std::uint8_t>(style.ink_first + ramp_step(style, y));
        }
    }
    add_shadow(out);
    return out;
}

Canvas glitched_cell(const Mask& cell, const CellStyle& style, int level, std::uint64_t seed) {
    // Clamping keeps level a valid index into the per-level tables and above the unused entry 0.
    level = std::clamp(level, 1, kMaxGlitchLevel);
    // One generator is drawn from in a fixed order (slices, dropouts, debris), so a seed always
    // gives the same cell; reordering the calls changes every glitched glyph.
    artkit::Rng rng(seed);
    const std::vector<int> shift = slice_shifts(cell, level, rng);
    const std::vector<bool> lost = dropouts(cell, level, rng);

    Canvas out(cell.width(), cell.height(), kPlate);
    for (int y = 0; y < cell.height(); ++y) {
        if (lost[static_cast<std::size_t>(y)]) continue;
        const int s = shift[static_cast<std::size_t>(y)];
        for (int x = 0; x < cell.width(); ++x) {
            if (cell.at(x, y) == 0) continue;
            // The torn slices and, at the worst level, the whole letter come
            // through in magenta; what has locked on keeps the heading cyan.
            const int step = ramp_step(style, y);
            std::uint8_t colour = static_cast<std::uint8_t>(style.ink_first + step);
            // At the top level every ink pixel turns magenta; below it only shifted rows do.
            if (s != 0 || level == kMaxGlitchLevel) {
                colour = glitch_colour(style, y);
            }
            out.plot(x + s, y, colour);
        }
    }
    if (const int echo = kEchoOffset[level]; echo > 0) {
        for (int y = 0; y < cell.height(); ++y) {
            if (lost[static_cast<std::size_t>(y)]) continue;
            for (int x = 0; x < cell.width(); ++x) {
                // The echo follows the row's torn shift and fills plate only, so it never covers
                // the letter or earlier echo.
                const int ex = x + shift[static_cast<std::size_t>(y)] - echo;
                if (cell.at(x, y) != 0 && out.contains(ex, y) && out.at(ex, y) == kPlate) out.at(ex, y) = kGhost;
            }
        }
    }
    // Only the faintest glitch keeps a drop shadow, and it is added before debris so debris casts
    // none.
    if (level == 1) add_shadow(out);
    if (has_ink(cell)) {
        add_debris(out, style, kLetterStreaks[level], kLetterBlocks[level], rng);
    } else {
        add_debris(out, style, kBlankStreaks[level], kBlankBlocks[level], rng);
    }
    return out;
}

}  // namespace fonts
