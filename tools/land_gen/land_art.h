// The Land library's pieces: its palette, a small stencil font for the map's
// labels and read-outs, and the three kinds of picture it holds.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/artkit/artkit.h"

namespace land_gen {

inline constexpr int kScreenWidth = 320;
inline constexpr int kMapHeight = 224;    // 200 rows on screen, scrolled 20 down, 4 spare
inline constexpr int kStripHeight = 56;   // rises from y = 176 to 166: the bottom 22 rows are never seen
inline constexpr int kStripVisibleRows = 34;
inline constexpr int kProjWidth = 60;
inline constexpr int kProjHeight = 40;
inline constexpr int kProjFrames = 9;

// The scene's palette with every range the pictures are drawn in.
struct Palette {
    gfx2d::PaletteData data;
    std::uint8_t black = 0;   // index 0: the strip's transparent key, never drawn
    artkit::Range night;      // 8: the map's ground, panel shadows
    artkit::Range deep;       // 6: the map's water
    artkit::Range cyan;       // 8: contours, UI, the globe
    artkit::Range steel;      // 8: the strip's body
    artkit::Range magenta;    // 8: waypoints and warnings
    artkit::Range amber;      // 8: status lamps
    artkit::Range grey;       // 8: labels
};

const Palette& palette();

// A 3 x 5 stencil font (upper case, digits, a few signs), one pixel between
// letters. Unknown characters draw as spaces.
inline constexpr int kGlyphWidth = 3;
inline constexpr int kGlyphHeight = 5;
int text_width(std::string_view text);
void draw_text(artkit::Canvas& canvas, int x, int y, std::string_view text, std::uint8_t ink);

artkit::Canvas draw_map();
artkit::Canvas draw_strip();
std::vector<artkit::Canvas> draw_proj_frames();

}  // namespace land_gen
