// Tun3d: what the scene and its generator (tools/tun3d_gen) agree on.
#pragma once

namespace effects {

// The scene's projection scale, set after its 3D frame begins.
inline constexpr float kTun3dProjectionScale = 571.0f;
// How far ahead along its path the camera looks, in seconds of the node.
inline constexpr float kTun3dLookAhead = 1.0f;
// The camera node's default name.
inline constexpr const char* kTun3dCameraNode = "CameraPosition";

}  // namespace effects
