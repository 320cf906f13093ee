// The night city behind the flat's window ("room-city-64c"): sky, three
// layers of skyline and their lights, drawn in the palette's city block.
// The same seed and world coordinates give the same city at any width, so
// a crop of it matches the full backdrop pixel for pixel.
#pragma once

#include <cstdint>

#include "tools/artkit/grid.h"  // Canvas, Grid

namespace room {

// What each pixel of the city shows, far to near.
enum class CityLayer : std::uint8_t { Sky, Far, Mid, Near };

struct City {
    artkit::Canvas pixels;
    artkit::Grid<CityLayer> layers;  // same size: which layer drew each pixel
};

// The city, width x height, its top row meant for the screen's kCityY.
City draw_city(int width, int height);

}  // namespace room
