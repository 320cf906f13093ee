// The registry order of the scenes.
#include "effects/effects.h"

#include <array>

#include "gfx2d/video.h"

namespace effects {
namespace {
const std::array<core::Effect*, 12> kAll = {
    &tokamak, &land, &planet, &tun3d, &credits, &room, &computer, &twister, &sirel, &final_scene, &explode, &room_sirel,
};
}  // namespace

std::span<core::Effect* const> all() { return kAll; }

void draw_black() { gfx2d::clear_buffer(gfx2d::framebuffer(0), 0); }

}  // namespace effects
