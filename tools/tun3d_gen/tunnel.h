// The tunnel of the Tun3d scene as geometry: the camera's closed flight path,
// the tube swept along it, and the per-key visibility table that lets the
// scene draw only what can be seen from each stretch of the path. Shared by
// the generator (tun3d_gen) and the scene's tests, which check the table
// against the whole tube.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "gfx3d/maths.h"            // Vector3, Matrix4
#include "gfx3d/mesh.h"             // Mesh
#include "gfx3d/node_animation.h"   // AnimationSet, Node
#include "gfx3d/visibility_file.h"  // VisibilityTable

namespace tun3d_gen {

// The flight: 5 units a second, a key every 1/20 s, a 32 s lap of 160 units.
inline constexpr float kSpeed = 5.0f;
inline constexpr int kKeysPerSecond = 20;
inline constexpr int kLapKeys = 640;  // plus the closing key at key 0's place
inline constexpr float kKeyStep = 1.0f / kKeysPerSecond;
inline constexpr float kLapLength = kSpeed * kLapKeys * kKeyStep;

// The tube: a ring of kSides around the path every kRingStep units.
inline constexpr float kRingStep = 0.5f;
inline constexpr int kRings = static_cast<int>(kLapLength / kRingStep);
inline constexpr int kSides = 16;
inline constexpr float kTubeRadius = 1.2f;
inline constexpr float kTurnsOfU = 2.0f;     // texture periods around the tube
inline constexpr int kPeriodsPerLap = 58;    // texture periods along a lap, one per beat of travel
inline constexpr std::uint16_t kDrawMode = 8;

// Keys of a run share one visibility set; poses sampled per key and mode.
inline constexpr int kKeysPerSet = 8;
inline constexpr int kPosesPerKey = 4;

// The Earth shows through the tunnel's end from the flash (a node time of
// about 8.9 s at the scene's speed) until the scene ends (about 10.0 s). A
// set holds only what its keys light, so its far end, where the Earth shows,
// would jump ahead by a set's travel every kKeysPerSet keys and the window
// would shrink at once. The sets serving kEarthSeenFrom to kEarthSeenTo
// instead all hold the tube out to one mouth kEarthMouth seconds of flight
// along the lap, beyond what any of their poses lights (the part past what
// they light as one ring of long faces): the window is that mouth, growing
// steadily as the camera nears it. Both ends of the stretch are whole sets;
// the mouth is a ring.
inline constexpr float kEarthSeenFrom = 8.4f;
inline constexpr float kEarthSeenTo = 10.4f;
inline constexpr float kEarthMouth = 13.7f;

// The camera node "CameraPosition" (not looping in the file: the scene sets
// the flag). Fails the build when the path breaks its own rules.
gfx3d::AnimationSet camera_path();

// The tube around the node's lap: kRings + 1 rings of kSides + 1 vertices
// (seam and closing ring duplicated for the texture), faces wound so the
// rasteriser's cull sign +1 draws them from inside.
gfx3d::Mesh tunnel_model(const gfx3d::Node& path);

// The view the scene takes while `key` is the node's current key and its time
// is `time`, with the look-ahead's index estimated rounding to nearest or
// truncating (the two conversion modes a run sees outside its 3D frames).
gfx3d::Matrix4 camera_view(const gfx3d::Node& path, std::size_t key, float time, bool rounding);

// Which triangle of `triangles` owns each pixel, z-buffered, as the scene's
// fill covers them (kNoTriangle where none). Triangles with a vertex behind
// the eye or all beyond one screen edge are dropped, as the scene drops them.
inline constexpr std::uint16_t kNoTriangle = 0xFFFF;
std::vector<std::uint16_t> triangle_owners(const gfx3d::Mesh& mesh, std::span<const std::uint32_t> triangles,
                                           const gfx3d::Matrix4& view);

// Every key's visibility set. Fails the build past kMaxVisibleVertices.
gfx3d::VisibilityTable visibility_table(const gfx3d::Mesh& mesh, const gfx3d::Node& path);

// The pipeline the visibility table is built with; its buffers are freed
// when this goes.
class PipelineScope {
public:
    PipelineScope();
    ~PipelineScope();
    PipelineScope(const PipelineScope&) = delete;
    PipelineScope& operator=(const PipelineScope&) = delete;
};

}  // namespace tun3d_gen
