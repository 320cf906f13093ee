// Tokamak's inner workings, open to tests and to its generator: the shape
// of the reactor vessel and where the camera sits in it, the strand colours
// the load writes into the palette, and the bolts' and the flash's rules.
#pragma once

#include <cstdint>

namespace effects::tokamak_scene {

// The vessel: a torus about the y axis. The camera sits kCameraDistance from
// the axis in the equatorial plane, so the outer wall passes
// kCameraDistance - kRingRadius - kTubeRadius = 3 units in front of it and
// every bolt and the flash point lie inside the tube. The torus must cover
// every pixel of every frame: the scene never clears the picture.
inline constexpr float kRingRadius = 13.0f;
inline constexpr float kTubeRadius = 8.0f;
inline constexpr float kCameraDistance = 24.0f;
inline constexpr int kRingSegments = 32;
inline constexpr int kTubeSegments = 16;
// u runs this many texture periods around the ring, v one around the tube.
inline constexpr int kTextureTurns = 3;

// The two strands of a bolt, drawn in palette entries the texture never
// uses; the load writes their colours over the library's palette.
inline constexpr int kStrandAColour = 255;
inline constexpr int kStrandBColour = 254;
inline constexpr std::uint8_t kStrandA[3] = {63, 63, 63};
inline constexpr std::uint8_t kStrandB[3] = {0, 41, 60};

}  // namespace effects::tokamak_scene
