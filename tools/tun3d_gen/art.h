// The pictures of the Tun3d scene and their palette.
//
// Palette (faded whole by the scene; nothing is reserved):
//   0            black, also step 0 of the three tunnel ramps
//   1 - 31       panels: violet-blue, steps 1 to 31 of a 32-step ramp from black
//   32 - 62      traces: cyan, likewise
//   63 - 93      nodes: magenta, likewise
//   94 - 255     the Earth: ocean, land, desert, cloud, haze and star ramps
// The lighting table dims a tunnel colour by moving it down its own ramp, so
// the texture is drawn in ramp steps and the far end of the tunnel goes black.
#pragma once

#include "tools/artkit/artkit.h"

namespace tun3d_gen {

inline constexpr int kTunnelSteps = 32;  // each tunnel ramp, black included

struct Palette {
    artkit::PaletteBuilder builder;
    artkit::Range panel;    // steps 1..31 (step 0 is index 0)
    artkit::Range trace;
    artkit::Range node;
    artkit::Range ocean;
    artkit::Range land;
    artkit::Range desert;
    artkit::Range cloud;
    artkit::Range haze;
    artkit::Range star;
};

const Palette& palette();

// Index of step `step` (0 .. 31) of a tunnel ramp; step 0 is black.
std::uint8_t tunnel_step(const artkit::Range& ramp, int step);

artkit::Canvas draw_tunnel_texture();   // "tunnel-tex", 256 x 256, tiles both ways
artkit::Canvas draw_lighting_table();   // "lighting_lut", 256 x 256
artkit::Canvas draw_earth();            // "earth-proj", 320 x 200

}  // namespace tun3d_gen
