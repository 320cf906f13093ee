// The machines' animated parts, drawn to fit the layout's insets: the CRT's
// hex read-out, Sirel's spinning tape reel, the cabinet's alarm lamp and the
// small monitor's error panel. Both Sirel room scenes (Explode, RoomSirel)
// show them, from the same images.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/artkit/grid.h"  // Canvas

namespace room {

inline constexpr int kHexFrames = 7;
inline constexpr int kReelFrames = 12;

// Text in the machines' 3 x 5 lettering (hex digits and the letters of
// "ERR" and "SIREL"), one pixel between letters; unknown letters are gaps.
void draw_label(artkit::Canvas& canvas, std::string_view text, int x, int y, std::uint8_t colour);

// kCrtScreen-sized frames; text scrolls up one line per frame, and the last
// frame leads back into the first.
std::vector<artkit::Canvas> draw_hex_frames();
// kReel-sized frames, transparent (kKey) around the reel; one turn of its
// three-fold hub spread over the frames, so the loop closes.
std::vector<artkit::Canvas> draw_reel_frames();
// kLamp-sized: the lit alarm lamp, transparent around its glow.
artkit::Canvas draw_lamp();
// kMonitorScreen-sized: the error panel.
artkit::Canvas draw_error_panel();

}  // namespace room
