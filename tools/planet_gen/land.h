// The Earth's land, drawn from memory in whole degrees: continents and large
// islands as outlines of 10 to 40 corners, Antarctica as a polar cap and the
// Caspian as a lake. Pieces may overlap (Scandinavia over Europe, Mexico
// over the United States), so each outline can stay simple: land is the
// union of the pieces without the lakes, and the coast is every stretch of
// an outline with land on one side and sea on the other.
#pragma once

#include <vector>

namespace planet_gen {

// Degrees; east and north positive.
struct LonLat {
    double lon = 0;
    double lat = 0;
};

bool is_land(LonLat p);

// The coast as closed rings, each a list of points at most `step` degrees
// apart along its outline, with `coast[i]` telling whether the stretch from
// point i to point i + 1 (the last one to the first) lies on the coast.
struct CoastRing {
    std::vector<LonLat> points;
    std::vector<bool> coast;
};
std::vector<CoastRing> coast_rings(double step);

// Where the coder lives: the reveal and the red spread start here.
inline constexpr LonLat kHomeCity{25, 61};

}  // namespace planet_gen
