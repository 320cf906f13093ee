// Additive point sprites: each pattern adds its weights times the intensity
// at the right offsets, clamps at 255, and keeps only the cells on screen
// when the sprite overlaps an edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "draw_fixture.h"
#include "gfx2d/sprites.h"

namespace {

using draw_test::GuardedScreen;

// Checks the four point sprites, each described by its weight grid, its offset from (x, y) and its
// draw function. expected_sprite() paints that grid onto a fresh screen: background plus weight
// times intensity, capped at 255, skipping weight-0 cells and cells off screen. The main test
// draws every sprite at every placement and compares whole screens, guards included. The other
// tests pin a few values by hand and check that repeated draws add up.
struct Sprite {
    const char* name;
    void (*draw)(int x, int y, gfx2d::Screen screen, int intensity);
    int offset;                      // the first cell's distance from (x, y)
    std::vector<std::string> cells;  // weights, rows from the top
};

// Each digit is one cell's weight. The large sprite's offset of 1 puts its first cell at (x + 1, y
// + 1).
const Sprite kSprites[] = {
    {"2 x 2", gfx2d::draw_sprite_2x2, 0, {"12", "22"}},
    {"3 x 3", gfx2d::draw_sprite_3x3, 0, {"010", "111", "010"}},
    {"4 x 4", gfx2d::draw_sprite_4x4, 0, {"0110", "1221", "1221", "0110"}},
    {"large", gfx2d::draw_sprite_large, 1, {"012210", "133331", "233332", "233332", "133331", "012210"}},
};

// The picture a sprite must leave over a flat background.
std::vector<std::uint8_t> expected_sprite(const Sprite& sprite, std::uint8_t background, long long x, long long y,
                                          int intensity) {
    GuardedScreen expected(background);
    for (std::size_t r = 0; r < sprite.cells.size(); ++r) {
        for (std::size_t c = 0; c < sprite.cells[r].size(); ++c) {
            // long long keeps x + offset + c from overflowing at the INT_MAX placement.
            const long long px = x + sprite.offset + static_cast<long long>(c);
            const long long py = y + sprite.offset + static_cast<long long>(r);
            const int weight = sprite.cells[r][c] - '0';
            if (weight == 0 || !draw_test::on_screen(px, py)) continue;
            // With background 200, weight 1 and intensity 100, 300 is capped to 255.
            expected.at(static_cast<int>(px), static_cast<int>(py)) =
                static_cast<std::uint8_t>(std::min(background + weight * intensity, 255));
        }
    }
    return expected.pixels();
}

TEST(Sprites, AddTheirPatternsAtTheRightPlaces) {
    struct Placement {
        int x;
        int y;
        std::uint8_t background;
        int intensity;
        const char* what;
    };
    const Placement placements[] = {
        {100, 50, 0, 1, "the bare pattern"},
        {10, 10, 0, 10, "scaled"},
        {200, 120, 0, 0, "intensity 0 changes nothing"},
        {60, 60, 200, 100, "clamped at 255"},
        {150, 100, 40, 255, "full intensity"},
        {0, 0, 0, 1, "top-left corner"},
        {-1, -1, 7, 20, "over the top-left edges"},
        {317, 197, 7, 20, "over the bottom-right edges"},
        {314, 194, 7, 20, "the large sprite's last fit"},
        {-10, 100, 7, 20, "wholly off the left"},
        {100, 200, 7, 20, "wholly below"},
        {INT_MAX, INT_MIN, 7, 20, "at the int limits"},
        {30, 30, 9, 300, "intensity above 255 counts as 255"},
        {30, 30, 9, -5, "negative intensity counts as 0"},
    };
    for (const Sprite& sprite : kSprites) {
        for (const Placement& at : placements) {
            SCOPED_TRACE(std::string(sprite.name) + ": " + at.what);
            GuardedScreen screen(at.background);
            sprite.draw(at.x, at.y, screen.screen(), at.intensity);
            EXPECT_TRUE(screen.guards_intact());
            // The expected picture uses the clamped intensity, so 300 is treated as 255 and -5 as
            // 0.
            const int intensity = std::clamp(at.intensity, 0, 255);
            EXPECT_EQ(screen.pixels(), expected_sprite(sprite, at.background, at.x, at.y, intensity));
        }
    }
}

TEST(Sprites, DescribedCases) {
    GuardedScreen four(200);
    gfx2d::draw_sprite_4x4(20, 30, four.screen(), 100);
    // Weight 2 gives 200 + 200 and weight 1 gives 200 + 100, both capped at 255. Weight-0 corners
    // keep the background.
    EXPECT_EQ(four.at(21, 31), 255);  // centre, weight 2
    EXPECT_EQ(four.at(21, 30), 255);  // edge, weight 1
    EXPECT_EQ(four.at(20, 30), 200);  // corner
    EXPECT_EQ(four.at(23, 33), 200);

    GuardedScreen three(0);
    gfx2d::draw_sprite_3x3(5, 5, three.screen(), 10);
    EXPECT_EQ(three.at(6, 5), 10);
    EXPECT_EQ(three.at(6, 6), 10);
    EXPECT_EQ(three.at(5, 5), 0);
    EXPECT_EQ(three.at(7, 7), 0);

    GuardedScreen large(0);
    gfx2d::draw_sprite_large(0, 0, large.screen(), 1);
    for (int i = 0; i < 8; ++i) {
        // The offset of 1 leaves row 0 and column 0 untouched. (2, 1) is grid cell [0][1], weight
        // 1, and (3, 3) is cell [2][2], weight 3.
        EXPECT_EQ(large.at(i, 0), 0) << "row 0, column " << i;
        EXPECT_EQ(large.at(0, i), 0) << "column 0, row " << i;
    }
    EXPECT_EQ(large.at(2, 1), 1);
    EXPECT_EQ(large.at(3, 3), 3);
}

TEST(Sprites, LightAddsUpWhereSpritesOverlap) {
    GuardedScreen screen(0);
    gfx2d::draw_sprite_2x2(40, 40, screen.screen(), 50);
    gfx2d::draw_sprite_2x2(40, 40, screen.screen(), 50);
    // Weights 1 and 2 at intensity 50: two draws give 100 and 200, and a third gives 150 and 400
    // capped at 255.
    EXPECT_EQ(screen.at(40, 40), 100);
    EXPECT_EQ(screen.at(41, 41), 200);
    gfx2d::draw_sprite_2x2(40, 40, screen.screen(), 50);
    EXPECT_EQ(screen.at(40, 40), 150);
    EXPECT_EQ(screen.at(41, 41), 255);
}

}  // namespace
