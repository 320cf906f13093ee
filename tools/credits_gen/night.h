// The Credits scene's night: the city backdrop wide enough to scroll, the
// two overlays of blinking lights that sit on it, and the coder's silhouette
// at the window, all in the room palette (tools/room/palette.h) so the city
// and the coder match the Room scenes.
#pragma once

#include <vector>

#include "tools/artkit/grid.h"  // Canvas
#include "tools/room/city.h"    // City
#include "tools/room/layout.h"  // kCityY, kRoomWidth, kRoomHeight

namespace credits_gen {

// The city scrolls left one pixel per second while the scene runs: it is
// wider than the screen by the scroll's length.
inline constexpr int kCityScroll = 14;
inline constexpr int kCityWidth = 320 + kCityScroll;

// The city fills the screen from its row (room::kCityY) to the bottom: the
// skyline across the river, and the river the credits are typed over, dark
// from the far quay down. The silhouette frames cover the rows above it and
// stand in front of it. So every frame repaints every pixel, and the text's
// erasing needs nothing but the scene drawn again.
inline constexpr int kCityHeight = room::kRoomHeight - room::kCityY;
inline constexpr int kSkylineHeight = 102;  // city rows above the water
inline constexpr int kQuayHeight = 3;       // the far quay's wall, the lamps above it

// Silhouette frames: the window seen from the room, the coder sitting on
// its floor before it.
inline constexpr int kSilhouetteFrames = 11;

room::City draw_credits_city();

// Two overlays the size of the city, transparent in room::kKey: the
// aircraft warning lights glowing (both) and two different sets of windows
// burning brighter (one each), so each switch on shows a changed city.
std::vector<artkit::Canvas> draw_lights(const room::City& city);

// The room around the window and the coder sitting before it, rim-lit by
// the city, 320 x 200 drawn at (0, 0), transparent where the glass shows
// the city: frame by frame he turns his head slowly from the screen on his
// left to the view.
std::vector<artkit::Canvas> draw_silhouettes();

}  // namespace credits_gen
