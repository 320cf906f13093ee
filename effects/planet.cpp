// Planet: the Earth as a globe of points with beams, points turning red one by one.
// The scene is still being made: until then it shows black. It stands on the
// scene kit (effects/kit.h) already: its cvars join the Setup's table, its
// data is read in load(), and update, begin and events join the descriptor.
#include "effects/kit.h"

namespace effects {

namespace {

core::Status load() { return core::success(); }

const kit::Setup kSetup{.effect = &planet, .cvars = {}, .load = load};

}  // namespace

core::Effect planet{
    .name = "Planet",
    .init = kit::init<kSetup>,
    .draw = draw_black,
    .draws_3d = true,
};

}  // namespace effects
