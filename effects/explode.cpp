// Explode: an explosion outside the window; everything goes white.
// The scene is still being made: until then it shows black.
#include "effects/effects.h"

namespace effects {

core::Effect explode{
    .name = "Explode",
    .update = [](float) {},
    .draw = draw_black,
    .begin = [] {},
    .draws_3d = false,
};

}  // namespace effects
