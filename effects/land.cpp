// Land: a map screen: contour lines of a heaving terrain over a scrolling contour map.
// The scene is still being made: until then it shows black.
#include "effects/effects.h"

namespace effects {

core::Effect land{
    .name = "Land",
    .update = [](float) {},
    .draw = draw_black,
    .begin = [] {},
    .draws_3d = true,
};

}  // namespace effects
