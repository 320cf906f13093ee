// Sirel: Sirel's face on the CRT over a warped, rotating, zooming texture.
// The scene is still being made: until then it shows black.
#include "effects/effects.h"

namespace effects {

core::Effect sirel{
    .name = "Sirel",
    .update = [](float) {},
    .draw = draw_black,
    .begin = [] {},
    .draws_3d = false,
};

}  // namespace effects
