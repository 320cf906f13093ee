// Node animations (".zua"): named tracks of timed positions, and their
// playback. A scene looks a node up by name, advances it by the frame time
// and reads an interpolated position from it.
//
// File layout, little-endian, read field by field (not an asset container):
//   u32 node count N, then N node records back to back:
//     32 bytes name, ASCII, NUL-terminated within the 32 bytes
//     u16 key count K, u16 flags (bit 0 loop; the others kept, not read)
//     K keys of 16 bytes: x, y, z, time in seconds (floats)
// Keys start at time 0 and grow; files where they do not are refused, and
// playback keeps the quirks that follow for tracks built in code (see
// advance_node).
//
// The reader checks every count and name against the file's size, so
// playback never reads outside a node's keys, and refuses, like the writer
// beside it, tracks that would play wrongly (node_fault).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"  // core::Result
#include "gfx3d/maths.h"  // Vector3

namespace gfx3d {

inline constexpr std::uint16_t kNodeLoop = 0x0001;
inline constexpr std::size_t kNodeNameBytes = 32;  // the NUL included

struct NodeKey {
    Vector3 position;
    float time = 0.0f;  // seconds
};

struct Node {
    std::string name;          // at most 31 bytes, no NUL
    std::uint16_t flags = 0;   // kNodeLoop; other bits as stored
    float t = 0.0f;            // playback time, seconds
    std::size_t c = 0;         // current key
    std::vector<NodeKey> keys; // never empty in a loaded set
};

struct AnimationSet {
    std::vector<Node> nodes;  // file order
};

// Why the node would play wrongly, naming it and the key at fault
// ("node "CameraPosition", key 0: at 5.000000 s, where the first key is at
// 0"): no keys, a first key whose time is not +0, or a key whose time is not
// above the one before it (NaN included). Nothing when it plays as stored.
// The reader refuses what the writer refuses: both ask this.
std::optional<std::string> node_fault(const Node& node);

// Loads and checks a whole ".zua" file, every node against node_fault;
// errors read "<file>: <problem>".
// Every node starts at t = 0, c = 0.
core::Result<AnimationSet> load_animation(std::span<const std::uint8_t> bytes, std::string_view file_name);

// Loads from the mounted pack; "<file>: not in the pack" when absent.
core::Result<AnimationSet> load_animation(std::string_view name);

// The whole file. Fails on a name of 32 bytes or more or holding a NUL, more
// than 65,535 keys, or a node_fault. What it writes reads back bit for bit.
core::Result<std::vector<std::uint8_t>> write_animation(const AnimationSet& set);

// The first node, in file order, whose name equals `name` exactly (with case);
// nullptr when none does.
Node* find_node(AnimationSet& set, std::string_view name);

// flags = value sign-extended to 16 bits.
void set_node_flags(Node& node, std::int8_t value);

// t = 0, c = 0.
void reset_node(Node& node);

// t += dt, then the current key moves forward from c to the last key at or
// before t. The search never goes back: when key c already lies after t the
// current key becomes the last one. A looping node reaching the last key
// wraps at once to key 0 and t = 0, dropping the overshoot.
void advance_node(Node& node, float dt);

// The position at the node's own time: key c interpolated linearly towards
// key c + 1, or key c itself when it is the last key.
Vector3 node_position(const Node& node);

// The position at time s without searching: the segment is estimated as
// i = s / T x K (T the last key's time, K the key count) as if the keys were
// evenly spaced, converted with core::to_int (the mode in force), and the
// interpolation factor is not clamped, so a neighbouring segment extrapolates.
// i >= K - 1 gives the last key. The estimate is held to 0 .. K - 1 before
// converting (NaN gives the last key), so a negative s or a last key at time
// 0 still names a key.
Vector3 node_position_at(const Node& node, float s);

}  // namespace gfx3d
