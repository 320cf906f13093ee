// Image blitters: plain blocks are clipped once and copied row by row;
// run-length streams are decoded run by run and each run is cut into row
// pieces, clipped as they are filled unless the image lies wholly on screen.
#include "gfx2d/blit.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace gfx2d {

namespace {

// Screen coordinates are widened before they are added to image sizes, so
// an image placed far off the screen clips instead of overflowing.
using Coord = std::int64_t;

std::size_t screen_offset(Coord x, Coord y) { return static_cast<std::size_t>(y * kScreenWidth + x); }

// The visible part of a block: which source rows and columns land where.
// Nothing is on screen when rows or columns come out 0 or less.
struct BlockClip {
    Coord source_x = 0;
    Coord source_y = 0;
    Coord left = 0;
    Coord top = 0;
    Coord columns = 0;
    Coord rows = 0;
};

BlockClip clip_block(Coord width, Coord height, Coord x, Coord y) {
    BlockClip clip;
    if (y >= kScreenHeight || y + height <= 0) return clip;
    clip.source_y = y < 0 ? -y : 0;
    clip.top = y < 0 ? 0 : y;
    clip.rows = std::min<Coord>(y + height, kScreenHeight) - clip.top;

    clip.source_x = x < 0 ? -x : 0;
    clip.left = x < 0 ? 0 : x;
    clip.columns = width - clip.source_x;
    if (clip.left + clip.columns >= kScreenWidth) clip.columns = kScreenWidth - clip.left;
    if (clip.columns <= 0) clip.rows = 0;
    return clip;
}

bool block_fits(const PixelBlock& block) {
    if (block.width <= 0 || block.height <= 0) return true;
    if (block.stride < block.width) return false;
    const auto needed = static_cast<std::size_t>(block.height - 1) * static_cast<std::size_t>(block.stride) +
                        static_cast<std::size_t>(block.width);
    return needed <= block.pixels.size();
}

template <bool kKeyed>
void copy_block(const PixelBlock& block, Screen screen, Coord x, Coord y, std::uint8_t key) {
    if (!block_fits(block)) return;
    const BlockClip clip = clip_block(block.width, block.height, x, y);
    if (clip.rows <= 0) return;
    const auto count = static_cast<std::size_t>(clip.columns);
    if (!kKeyed && clip.columns == kScreenWidth && block.stride == kScreenWidth) {
        // Full-width rows on both sides lie back to back: one copy does all.
        std::memcpy(screen.data() + screen_offset(0, clip.top),
                    block.pixels.data() + static_cast<std::size_t>(clip.source_y * kScreenWidth),
                    count * static_cast<std::size_t>(clip.rows));
        return;
    }
    for (Coord row = 0; row < clip.rows; ++row) {
        const std::uint8_t* source =
            block.pixels.data() + static_cast<std::size_t>((clip.source_y + row) * block.stride + clip.source_x);
        std::uint8_t* destination = screen.data() + screen_offset(clip.left, clip.top + row);
        if constexpr (kKeyed) {
            // Written as a select so the compiler can keep it branch-free.
            for (std::size_t i = 0; i < count; ++i) {
                destination[i] = source[i] == key ? destination[i] : source[i];
            }
        } else {
            std::memcpy(destination, source, count);
        }
    }
}

// Most runs are a few pixels long: a store loop beats a call for those.
constexpr std::size_t kShortRun = 16;

void fill(std::uint8_t* destination, std::size_t count, std::uint8_t colour) {
    if (count < kShortRun) {
        for (std::size_t i = 0; i < count; ++i) destination[i] = colour;
    } else {
        std::memset(destination, colour, count);
    }
}

// Fills `count` pixels of screen row `row` from column `left`, keeping only
// what lies on the screen.
void fill_row_piece(Screen screen, Coord left, Coord row, Coord count, std::uint8_t colour) {
    if (row < 0 || row >= kScreenHeight) return;
    const Coord from = std::max<Coord>(left, 0);
    const Coord to = std::min<Coord>(left + count, kScreenWidth);
    if (from >= to) return;
    fill(screen.data() + screen_offset(from, row), static_cast<std::size_t>(to - from), colour);
}

// Decodes the stream as one sequence of width x height pixels: a run that
// reaches the end of an image row carries on at the left of the next. An
// image wholly on the screen skips the per-piece clipping (kClipped false).
template <bool kKeyed, bool kClipped>
void draw_run_length(const Image& image, Screen screen, Coord x, Coord y, std::uint8_t key) {
    const Coord width = image.width;
    const Coord height = image.height;
    const std::span<const std::uint8_t> stream = image.data;
    std::size_t at = 0;
    Coord column = 0;
    Coord row = 0;
    std::size_t row_start = kClipped ? 0 : screen_offset(x, y);
    while (row < height && at < stream.size()) {
        if (kClipped && y + row >= kScreenHeight) return;  // the rest lies below the screen
        const std::uint8_t code = stream[at++];
        Coord run = 1;
        std::uint8_t colour = code;
        if (code >= kRunCodeBase) {
            if (at >= stream.size()) return;
            run = code - kRunCodeBase;
            colour = stream[at++];
        }
        const bool visible = !kKeyed || colour != key;
        while (run > 0 && row < height) {
            const Coord piece = std::min(run, width - column);
            if (visible) {
                if constexpr (kClipped) {
                    fill_row_piece(screen, x + column, y + row, piece, colour);
                } else {
                    fill(screen.data() + row_start + static_cast<std::size_t>(column), static_cast<std::size_t>(piece),
                         colour);
                }
            }
            run -= piece;
            column += piece;
            if (column == width) {
                column = 0;
                ++row;
                row_start += kScreenWidth;
            }
        }
    }
}

template <bool kKeyed>
void draw_run_length(const Image& image, Screen screen, Coord x, Coord y, std::uint8_t key) {
    if (image.width == 0) return;
    const bool on_screen = x >= 0 && y >= 0 && x + image.width <= kScreenWidth && y + image.height <= kScreenHeight;
    if (on_screen) {
        draw_run_length<kKeyed, false>(image, screen, x, y, key);
    } else {
        draw_run_length<kKeyed, true>(image, screen, x, y, key);
    }
}

template <bool kKeyed>
void draw(const Image& image, Screen screen, int x, int y, std::uint8_t key) {
    if (image.run_length()) {
        draw_run_length<kKeyed>(image, screen, x, y, key);
    } else {
        copy_block<kKeyed>(PixelBlock{image.data, image.width, image.height, image.width}, screen, x, y, key);
    }
}

}  // namespace

void draw_block(const PixelBlock& block, Screen screen, int x, int y) { copy_block<false>(block, screen, x, y, 0); }

void draw_block_keyed(const PixelBlock& block, Screen screen, int x, int y, std::uint8_t key) {
    copy_block<true>(block, screen, x, y, key);
}

void draw_image(const Image& image, Screen screen, int x, int y) { draw<false>(image, screen, x, y, 0); }

void draw_image_keyed(const Image& image, Screen screen, int x, int y, std::uint8_t key) {
    draw<true>(image, screen, x, y, key);
}

core::Result<std::uint8_t> corner_key(const Image& image) { return image_pixel(image, 0, 0); }

core::Result<std::uint8_t> corner_key(const ImageLibrary& library, std::size_t index) {
    auto key = corner_key(library.at(index));
    if (!key) return core::Error{library.file_name() + ": " + key.error()};
    return key;
}

}  // namespace gfx2d
