// Tun3d: a flight through a textured data tunnel that ends in a white flash
// over the Earth. What the scene and its generator (tools/tun3d_gen) agree
// on, and the scene's pure steps, open to tests.
#pragma once

#include <cstddef>

#include "core/result.h"            // core::Status
#include "gfx2d/image_library.h"    // gfx2d::ImageLibrary
#include "gfx3d/maths.h"            // Matrix4
#include "gfx3d/node_animation.h"   // Node

namespace effects {

// The scene's projection scale, set after its 3D frame begins.
inline constexpr float kTun3dProjectionScale = 571.0f;
// How far ahead along its path the camera looks, in seconds of the node.
inline constexpr float kTun3dLookAhead = 1.0f;
// The camera node's default name.
inline constexpr const char* kTun3dCameraNode = "CameraPosition";

namespace tun3d_scene {

// Positions of the three images in the library.
struct Images {
    std::size_t texture = 0;  // "tunnel-tex", 256 x 256
    std::size_t lut = 0;      // "lighting_lut", 256 x 256
    std::size_t earth = 0;    // "earth-proj", 320 x 200
};

// Finds the three images, each stored plain at its size (the scene copies
// each whole). Errors read "<file>: no image "<name>"" or
// "<file>: "<name>" is not plain <w> x <h>".
core::Result<Images> find_images(const gfx2d::ImageLibrary& library);

// The flash after the event: the first update after it starts the fade from
// white, the one after that puts the Earth behind the tunnel.
struct Flash {
    bool requested = false;
    bool started = false;
    bool background = false;
};

// One update's step of the flash; true on the update that starts the fade.
bool advance_flash(Flash& flash);

// One update's flight: the node moves on by dt x speed, and the view looks
// from its position to where it will be one second on.
void fly(gfx3d::Node& node, float dt, float speed, gfx3d::Matrix4& view);

}  // namespace tun3d_scene
}  // namespace effects
