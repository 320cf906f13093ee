// Tun3d: a flight through a textured data tunnel that ends in a white flash.
// The scene is still being made: until then it shows black.
#include "effects/effects.h"

namespace effects {

core::Effect tun3d{
    .name = "Tun3d",
    .update = [](float) {},
    .draw = draw_black,
    .begin = [] {},
    .draws_3d = true,
};

}  // namespace effects
