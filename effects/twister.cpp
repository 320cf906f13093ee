// Twister: greetings drifting in space around a twisting textured column.
// The scene is still being made: until then it shows black.
#include "effects/effects.h"

namespace effects {

core::Effect twister{
    .name = "Twister",
    .update = [](float) {},
    .draw = draw_black,
    .begin = [] {},
    .draws_3d = false,
};

}  // namespace effects
