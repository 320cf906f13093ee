// Room: the flat: the city through the window, the coder at the desk, typing.
// The scene is still being made: until then it shows black.
#include "effects/effects.h"

namespace effects {

core::Effect room{
    .name = "Room",
    .update = [](float) {},
    .draw = draw_black,
    .begin = [] {},
    .draws_3d = false,
};

}  // namespace effects
