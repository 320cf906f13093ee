// Additive point sprites: one routine over a fixed weight table per size.
// The tables are compile-time constants, so each size unrolls into a short
// run of read-add-clamp-write steps; the edge test is decided once per
// sprite and only sprites that touch an edge test each cell.
#include "gfx2d/sprites.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace gfx2d {

namespace {

using Coord = std::int64_t;  // x + offset never overflows
constexpr int kBrightest = 255;

template <int kSize>
struct Pattern {
    int offset = 0;  // the cells start at (x + offset, y + offset)
    std::array<std::array<std::uint8_t, kSize>, kSize> weights{};
};

constexpr Pattern<2> kSprite2x2{0, {{{1, 2}, {2, 2}}}};
constexpr Pattern<3> kSprite3x3{0, {{{0, 1, 0}, {1, 1, 1}, {0, 1, 0}}}};
constexpr Pattern<4> kSprite4x4{0, {{{0, 1, 1, 0}, {1, 2, 2, 1}, {1, 2, 2, 1}, {0, 1, 1, 0}}}};
constexpr Pattern<6> kSpriteLarge{1,
                                  {{{0, 1, 2, 2, 1, 0},
                                    {1, 3, 3, 3, 3, 1},
                                    {2, 3, 3, 3, 3, 2},
                                    {2, 3, 3, 3, 3, 2},
                                    {1, 3, 3, 3, 3, 1},
                                    {0, 1, 2, 2, 1, 0}}}};

template <int kSize>
void add_pattern(const Pattern<kSize>& pattern, int x, int y, Screen screen, int intensity) {
    intensity = std::clamp(intensity, 0, kBrightest);
    const Coord left = Coord{x} + pattern.offset;
    const Coord top = Coord{y} + pattern.offset;
    const bool inside = left >= 0 && top >= 0 && left + kSize <= kScreenWidth && top + kSize <= kScreenHeight;
    for (int r = 0; r < kSize; ++r) {
        for (int c = 0; c < kSize; ++c) {
            const int weight = pattern.weights[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            if (weight == 0) continue;
            const Coord px = left + c;
            const Coord py = top + r;
            if (!inside && (px < 0 || px >= kScreenWidth || py < 0 || py >= kScreenHeight)) continue;
            std::uint8_t& pixel = screen[static_cast<std::size_t>(py * kScreenWidth + px)];
            pixel = static_cast<std::uint8_t>(std::min(pixel + weight * intensity, kBrightest));
        }
    }
}

}  // namespace

void draw_sprite_2x2(int x, int y, Screen screen, int intensity) { add_pattern(kSprite2x2, x, y, screen, intensity); }
void draw_sprite_3x3(int x, int y, Screen screen, int intensity) { add_pattern(kSprite3x3, x, y, screen, intensity); }
void draw_sprite_4x4(int x, int y, Screen screen, int intensity) { add_pattern(kSprite4x4, x, y, screen, intensity); }
void draw_sprite_large(int x, int y, Screen screen, int intensity) {
    add_pattern(kSpriteLarge, x, y, screen, intensity);
}

void init_sprites() {}
void begin_sprite_frame() {}

}  // namespace gfx2d
