// The demo's twelve scenes, each a static effect descriptor defined in its
// own file.
#pragma once

#include <span>

#include "core/effect.h"

namespace effects {

extern core::Effect tokamak;
extern core::Effect land;
extern core::Effect planet;
extern core::Effect tun3d;
extern core::Effect credits;
extern core::Effect room;
extern core::Effect computer;
extern core::Effect twister;
extern core::Effect sirel;
extern core::Effect final_scene;
extern core::Effect explode;
extern core::Effect room_sirel;

// Every effect in registry order.
std::span<core::Effect* const> all();

// The picture of a scene that is still being made: framebuffer 0 cleared
// to colour 0.
void draw_black();

}  // namespace effects
