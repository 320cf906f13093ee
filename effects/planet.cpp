// Planet: the Earth as a globe of points with beams, points turning red one by one.
// The scene is still being made: until then it shows black.
#include "effects/effects.h"

namespace effects {

core::Effect planet{
    .name = "Planet",
    .update = [](float) {},
    .draw = draw_black,
    .begin = [] {},
    .draws_3d = true,
};

}  // namespace effects
