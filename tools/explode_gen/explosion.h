// The explosion seen through the window: frames of the view, city and
// sky, with a blast growing behind the skyline.
#pragma once

#include <vector>

#include "tools/artkit/grid.h"  // Canvas
#include "tools/room/city.h"    // City

namespace explode_gen {

inline constexpr int kExplosionFrames = 8;

// kExplosion-sized frames cut from `city` (drawn at the screen's kCityY):
// frame 0 the calm city, frame 1 the flash, 2 to 4 the fireball rising, 5
// to 7 the blast swallowing the sky.
std::vector<artkit::Canvas> draw_explosion(const room::City& city);

}  // namespace explode_gen
