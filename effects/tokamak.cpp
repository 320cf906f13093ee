// Tokamak: a fusion reactor: a textured torus turning, lightning crackling inside it, white flashes.
// The scene is still being made: until then it shows black. It stands on the
// scene kit (effects/kit.h) already: its cvars join the Setup's table, its
// data is read in load(), and update, begin and events join the descriptor.
#include "effects/kit.h"

namespace effects {

namespace {

core::Status load() { return core::success(); }

const kit::Setup kSetup{.effect = &tokamak, .cvars = {}, .load = load};

}  // namespace

core::Effect tokamak{
    .name = "Tokamak",
    .init = kit::init<kSetup>,
    .draw = draw_black,
    .draws_3d = true,
};

}  // namespace effects
