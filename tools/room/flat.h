// The flat as one 320 x 200 picture ("room-sirel" and its kin): back wall,
// window, desk, the CRT and the small monitor, Sirel's cabinet, floor. The
// window's glass is kKey, and so is nothing else, so the scenes draw the view
// first and the room over it with that key. The insets (CRT glass, monitor
// glass, reel, lamp) are drawn plain here, dark and unlit, for the scenes'
// animations to cover.
#pragma once

#include "tools/artkit/grid.h"  // Canvas

namespace room {

artkit::Canvas draw_flat();

}  // namespace room
