// Credits: the group's logo, then the night city with the credits typed over it.
// The scene is still being made: until then it shows black.
#include "effects/effects.h"

namespace effects {

core::Effect credits{
    .name = "Credits",
    .update = [](float) {},
    .draw = draw_black,
    .begin = [] {},
    .draws_3d = false,
};

}  // namespace effects
