// The Credits scene's night: the city backdrop wide enough to scroll, the
// two overlays of blinking lights that sit on it, and the coder's silhouette
// at the window, all in the room palette (tools/room/palette.h) so the city
// and the coder match the Room scenes.
#pragma once

#include <vector>

#include "tools/artkit/grid.h"  // Canvas
#include "tools/room/city.h"    // City

namespace credits_gen {

// The city scrolls left one pixel per second while the scene runs: it is
// wider than the screen by the scroll's length.
inline constexpr int kCityScroll = 14;
inline constexpr int kCityWidth = 320 + kCityScroll;

// Silhouette frames, and where the text starts below the city (the heading
// row), which the silhouette never reaches.
inline constexpr int kSilhouetteFrames = 11;
inline constexpr int kTextTop = 130;

room::City draw_credits_city();

// Two overlays the size of the city, transparent in room::kKey: the
// aircraft warning lights glowing (both) and two different sets of windows
// burning brighter (one each), so each switch on shows a changed city.
std::vector<artkit::Canvas> draw_lights(const room::City& city);

// The window frame and the coder sitting before it, rim-lit by the city,
// 320 x kTextTop, drawn at (0, 0): frame by frame he turns his head slowly
// from the screen on his left to the view.
std::vector<artkit::Canvas> draw_silhouettes();

}  // namespace credits_gen
