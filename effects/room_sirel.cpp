// RoomSirel: the room again, the machine now alive.
// The scene is still being made: until then it shows black.
#include "effects/effects.h"

namespace effects {

core::Effect room_sirel{
    .name = "RoomSirel",
    .update = [](float) {},
    .draw = draw_black,
    .begin = [] {},
    .draws_3d = false,
};

}  // namespace effects
