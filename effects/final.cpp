// Final: three small animations slide into place; fade to black.
// The scene is still being made: until then it shows black.
#include "effects/effects.h"

namespace effects {

core::Effect final_scene{
    .name = "Final",
    .update = [](float) {},
    .draw = draw_black,
    .begin = [] {},
    .draws_3d = false,
};

}  // namespace effects
