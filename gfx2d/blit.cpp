// Image blitters: plain blocks are clipped once and copied row by row;
// run-length streams are decoded stretch by stretch (literal codes copied,
// runs filled) into row pieces, cut to the visible columns of their row
// unless the image lies wholly on the screen.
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

// Most runs and literal stretches are a few pixels long: a store loop
// beats a call for those.
constexpr std::size_t kShortPiece = 16;

void copy_pixels(std::uint8_t* destination, const std::uint8_t* source, std::size_t count) {
    if (count < kShortPiece) {
        for (std::size_t i = 0; i < count; ++i) destination[i] = source[i];
    } else {
        std::memcpy(destination, source, count);
    }
}

void fill(std::uint8_t* destination, std::size_t count, std::uint8_t colour) {
    if (count < kShortPiece) {
        for (std::size_t i = 0; i < count; ++i) destination[i] = colour;
    } else {
        std::memset(destination, colour, count);
    }
}

// Where one image row of a run-length image lands: the screen offset of
// its column 0, and its columns [first, last) that are on the screen (none
// when the row is off the screen). Worked out once per row; the pieces of
// the row are then cut to it with a min and a max.
struct RowWindow {
    std::ptrdiff_t origin = 0;
    Coord first = 0;
    Coord last = 0;
};

// The visible columns are the same for every row: `first` and `last` come
// from the image's x alone.
RowWindow row_window(Coord x, Coord screen_row, Coord first, Coord last) {
    if (screen_row < 0 || screen_row >= kScreenHeight) return {};
    return {static_cast<std::ptrdiff_t>(screen_row * kScreenWidth + x), first, last};
}

// Image columns [column, column + count) of a row, cut to its window: the
// screen offset of the first visible one, how many columns were cut off on
// the left and how many are visible. An image wholly on the screen
// (kClipped false) has nothing to cut.
struct Piece {
    std::ptrdiff_t at = 0;
    Coord skipped = 0;
    Coord count = 0;
};
template <bool kClipped>
Piece cut(const RowWindow& row, Coord column, Coord count) {
    if constexpr (!kClipped) return {row.origin + static_cast<std::ptrdiff_t>(column), 0, count};
    const Coord from = std::max(column, row.first);
    const Coord to = std::min(column + count, row.last);
    if (from >= to) return {};
    return {row.origin + static_cast<std::ptrdiff_t>(from), from - column, to - from};
}

// A stretch of literal codes is a stretch of pixels, each code its own
// colour: copied in one go (keyed: all but the key colour).
template <bool kKeyed, bool kClipped>
void put_literals(Screen screen, const RowWindow& row, Coord column, const std::uint8_t* codes, Coord count,
                  std::uint8_t key) {
    const Piece piece = cut<kClipped>(row, column, count);
    if (piece.count <= 0) return;
    std::uint8_t* destination = screen.data() + piece.at;
    const std::uint8_t* source = codes + piece.skipped;
    const auto n = static_cast<std::size_t>(piece.count);
    if constexpr (kKeyed) {
        for (std::size_t i = 0; i < n; ++i) destination[i] = source[i] == key ? destination[i] : source[i];
    } else {
        copy_pixels(destination, source, n);
    }
}

template <bool kClipped>
void put_run(Screen screen, const RowWindow& row, Coord column, Coord count, std::uint8_t colour) {
    const Piece piece = cut<kClipped>(row, column, count);
    if (piece.count > 0) fill(screen.data() + piece.at, static_cast<std::size_t>(piece.count), colour);
}

// How many codes from `at` on are literals, at most `limit`.
Coord literal_stretch(std::span<const std::uint8_t> stream, std::size_t at, Coord limit) {
    const std::size_t end = std::min(stream.size(), at + static_cast<std::size_t>(limit));
    std::size_t next = at;
    while (next < end && stream[next] < kRunCodeBase) ++next;
    return static_cast<Coord>(next - at);
}

// Decodes the stream as one sequence of width x height pixels: a stretch of
// literal codes is copied at once, a run is filled at once, and a run that
// reaches the end of an image row carries on at the left of the next.
template <bool kKeyed, bool kClipped>
void draw_run_length(const Image& image, Screen screen, Coord x, Coord y, std::uint8_t key) {
    const Coord width = image.width;
    const Coord height = image.height;
    const Coord first = std::clamp<Coord>(-x, 0, width);
    const Coord last = std::clamp<Coord>(kScreenWidth - x, 0, width);
    if (first >= last || y + height <= 0) return;
    const Coord end_row = std::min<Coord>(height, kScreenHeight - y);  // rows below the screen are not decoded
    const std::span<const std::uint8_t> stream = image.data;
    std::size_t at = 0;
    Coord row = 0;
    Coord column = 0;
    RowWindow window = row_window(x, y, first, last);
    const auto next_row = [&] {
        column = 0;
        ++row;
        window = row_window(x, y + row, first, last);
    };
    while (row < end_row && at < stream.size()) {
        if (stream[at] < kRunCodeBase) {
            const Coord count = literal_stretch(stream, at, width - column);
            put_literals<kKeyed, kClipped>(screen, window, column, stream.data() + at, count, key);
            at += static_cast<std::size_t>(count);
            column += count;
            if (column == width) next_row();
            continue;
        }
        if (at + 1 >= stream.size()) return;
        Coord run = stream[at] - kRunCodeBase;
        const std::uint8_t colour = stream[at + 1];
        at += 2;
        const bool visible = !kKeyed || colour != key;
        while (run > 0 && row < end_row) {
            const Coord piece = std::min(run, width - column);
            if (visible) put_run<kClipped>(screen, window, column, piece, colour);
            run -= piece;
            column += piece;
            if (column == width) next_row();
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
