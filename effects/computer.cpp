// Computer: the title: sync boxes, an oscilloscope trace, the coder, "SIREL".
// The scene is still being made: until then it shows black.
#include "effects/effects.h"

namespace effects {

core::Effect computer{
    .name = "Computer",
    .update = [](float) {},
    .draw = draw_black,
    .begin = [] {},
    .draws_3d = false,
};

}  // namespace effects
