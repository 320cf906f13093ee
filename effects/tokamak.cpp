// Tokamak: a fusion reactor: a textured torus turning, lightning crackling inside it, white flashes.
// The scene is still being made: until then it shows black.
#include "effects/effects.h"

namespace effects {

core::Effect tokamak{
    .name = "Tokamak",
    .update = [](float) {},
    .draw = draw_black,
    .begin = [] {},
    .draws_3d = true,
};

}  // namespace effects
