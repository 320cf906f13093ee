// The Room scene's small moving pictures: the coder's code scrolling on the
// CRT ("scr01"), a tracker pattern rolling on the small monitor ("scr02"),
// and the two overlays of city lights that blink through the window.
#pragma once

#include <vector>

#include "tools/artkit/grid.h"  // Canvas
#include "tools/room/city.h"    // City
#include "tools/room/layout.h"  // Rect

namespace room {

inline constexpr int kCodeFrames = 24;
inline constexpr int kTrackerFrames = 14;

// The CRT inset sits one pixel inside the glass; the monitor's fills it.
inline constexpr Rect kCodeInset{kCrtScreen.x + 1, kCrtScreen.y + 1, kCrtScreen.width - 2, kCrtScreen.height - 2};
inline constexpr Rect kTrackerInset = kMonitorScreen;

// kCodeInset-sized frames: a line of code typed every three frames while
// the listing scrolls; the last frame leads back into the first.
std::vector<artkit::Canvas> draw_code_frames();
// kTrackerInset-sized frames: three channels of notes rolling up under the
// play row, one row per frame, round a pattern of kTrackerFrames rows.
std::vector<artkit::Canvas> draw_tracker_frames();

// The two lit states of the city's blinking lights, to draw at (0, kCityY)
// over the composed room: transparent (kKey) everywhere but the window's
// glass, and cropped to it. `flat` is the room image, whose kKey pixels are
// the glass. Variant 0 and 1 light different halves of the windows and both
// flare the beacons on the roofs.
artkit::Canvas draw_city_lights(const City& city, const artkit::Canvas& flat, int variant);

}  // namespace room
