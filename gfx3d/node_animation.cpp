// Node animations: checked reader, writer and playback.
#include "gfx3d/node_animation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "core/compat.h"
#include "core/convert.h"  // to_int: the estimated key follows the conversion mode
#include "gfx2d/asset.h"   // read_u16le, read_u32le, read_f32le
#include "io/pack.h"       // the pack lookup

namespace gfx3d {

namespace {

// The file begins with a u32 node count.
constexpr std::size_t kCountSize = 4;
// A node record: its name, then the u16 key count and the u16 flags.
constexpr std::size_t kKeyCountField = kNodeNameBytes;
// The record layout is a 32-byte name, then the key count at 32 and the flags at 34, which makes a
// record 36 bytes.
constexpr std::size_t kFlagsField = kKeyCountField + sizeof(std::uint16_t);
constexpr std::size_t kRecordSize = kFlagsField + sizeof(std::uint16_t);
// A key holds four floats, x, y, z and time, at offsets 0, 4, 8 and 12.
constexpr std::size_t kKeySize = 16;

// Values are written little-endian, low byte first.
void put_u16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    // The shifts 0, 8, 16 and 24 emit the bytes from lowest to highest.
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The raw bits are stored, so -0 and NaN patterns pass through unchanged.
void put_f32(std::vector<std::uint8_t>& out, float value) { put_u32(out, core::bit_cast<std::uint32_t>(value)); }

// f = 0 gives a and f = 1 gives b. Values outside that range extrapolate along the line.
Vector3 lerp(const Vector3& a, const Vector3& b, float f) {
    return {(1.0f - f) * a.x + f * b.x, (1.0f - f) * a.y + f * b.y, (1.0f - f) * a.z + f * b.z};
}

// Key i interpolated towards key i + 1 at time `time`; f is not clamped.
Vector3 segment_position(const Node& node, std::size_t i, float time) {
    const NodeKey& a = node.keys[i];
    const NodeKey& b = node.keys[i + 1];
    // For keys at 1 s and 3 s, a time of 2 s gives f = 0.5. A time past either key gives f outside
    // 0 to 1.
    const float f = (time - a.time) / (b.time - a.time);
    return lerp(a.position, b.position, f);
}

}  // namespace

// ---------------------------------------------------------------------------
// The rule both sides keep

std::optional<std::string> node_fault(const Node& node) {
    const std::string which = "node \"" + node.name + "\"";
    if (node.keys.empty()) return which + " has no keys";
    // A first key after 0 freezes a looping node; times that stand still,
    // go back or are no number at all are skipped by the forward search.
    if (core::bit_cast<std::uint32_t>(node.keys.front().time) != 0) {
        return which + ", key 0: at " + std::to_string(node.keys.front().time) + " s, where the first key is at 0";
    }
    for (std::size_t k = 1; k < node.keys.size(); ++k) {
        // Writing !(a > b) instead of a <= b also catches a NaN on either side.
        if (!(node.keys[k].time > node.keys[k - 1].time)) {
            return which + ", key " + std::to_string(k) + ": at " + std::to_string(node.keys[k].time) +
                   " s, not after key " + std::to_string(k - 1) + " at " + std::to_string(node.keys[k - 1].time) +
                   " s";
        }
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// Reader

core::Result<AnimationSet> load_animation(std::span<const std::uint8_t> bytes, std::string_view file_name) {
    const std::string prefix = std::string(file_name) + ": ";
    if (bytes.size() < kCountSize) return core::Error{prefix + "too short for a node count"};
    const std::uint32_t count = gfx2d::read_u32le(bytes, 0);

    AnimationSet set;
    std::size_t at = kCountSize;
    // count comes straight from the file. A huge value cannot overrun, because each node is
    // size-checked before it is read.
    for (std::uint32_t n = 0; n < count; ++n) {
        const std::string which = "node " + std::to_string(n) + " of " + std::to_string(count);
        // at never exceeds bytes.size(), so this subtraction cannot wrap.
        if (bytes.size() - at < kRecordSize) return core::Error{prefix + which + " runs past the end of the file"};
        const auto record = bytes.subspan(at, kRecordSize);
        // The name ends at its first NUL. Bytes after the NUL and inside the 32 are ignored.
        const auto name_end = std::find(record.begin(), record.begin() + kNodeNameBytes, std::uint8_t{0});
        if (name_end == record.begin() + kNodeNameBytes) {
            return core::Error{prefix + which + ": name has no NUL within " + std::to_string(kNodeNameBytes) +
                               " bytes"};
        }
        Node node;
        node.name.assign(record.begin(), name_end);
        const std::size_t key_count = gfx2d::read_u16le(record, kKeyCountField);
        node.flags = gfx2d::read_u16le(record, kFlagsField);
        // This is checked before the size test so that an empty track gets its own message.
        if (key_count == 0) return core::Error{prefix + "node \"" + node.name + "\" has no keys"};
        at += kRecordSize;
        // Dividing rather than multiplying avoids overflow. With 40 bytes left, 2 keys fit and 3
        // are refused.
        if ((bytes.size() - at) / kKeySize < key_count) {
            return core::Error{prefix + "node \"" + node.name + "\": " + std::to_string(key_count) +
                               " keys run past the end of the file"};
        }
        node.keys.resize(key_count);
        for (NodeKey& key : node.keys) {
            key.position = {gfx2d::read_f32le(bytes, at), gfx2d::read_f32le(bytes, at + 4),
                            gfx2d::read_f32le(bytes, at + 8)};
            key.time = gfx2d::read_f32le(bytes, at + 12);
            at += kKeySize;
        }
        if (auto fault = node_fault(node)) return core::Error{prefix + *fault};
        set.nodes.push_back(std::move(node));
    }
    // The writer ends the file with the last key: bytes after it mean a
    // count was lowered, and a track would play short.
    if (at != bytes.size()) {
        return core::Error{prefix + std::to_string(bytes.size() - at) + " bytes after the last node's keys"};
    }
    return set;
}

core::Result<AnimationSet> load_animation(std::string_view name) {
    // An unmounted pack is treated as not holding the file.
    auto bytes = io::mounted() ? io::pack().load(name) : std::nullopt;
    if (!bytes) return core::Error{std::string(name) + ": not in the pack"};
    return load_animation(*bytes, name);
}

// ---------------------------------------------------------------------------
// Writer

core::Result<std::vector<std::uint8_t>> write_animation(const AnimationSet& set) {
    std::vector<std::uint8_t> out;
    // The count is written before the nodes are checked, but on any failure the whole buffer is
    // dropped.
    put_u32(out, static_cast<std::uint32_t>(set.nodes.size()));
    for (const Node& node : set.nodes) {
        const std::string which = "animation: node \"" + node.name + "\"";
        // A name of 31 bytes is the longest that leaves room for the terminating NUL.
        if (node.name.size() >= kNodeNameBytes || node.name.find('\0') != std::string::npos) {
            return core::Error{which + ": names are at most " + std::to_string(kNodeNameBytes - 1) +
                               " bytes without a NUL"};
        }
        if (node.keys.size() > std::numeric_limits<std::uint16_t>::max()) {
            return core::Error{which + ": " + std::to_string(node.keys.size()) + " keys do not fit 16 bits"};
        }
        if (auto fault = node_fault(node)) return core::Error{"animation: " + *fault};
        const std::size_t name_at = out.size();
        // The 32 name bytes are zero-filled, so the name is both NUL-terminated and padded.
        out.resize(name_at + kNodeNameBytes, 0);
        std::copy(node.name.begin(), node.name.end(), out.begin() + static_cast<std::ptrdiff_t>(name_at));
        put_u16(out, static_cast<std::uint16_t>(node.keys.size()));
        put_u16(out, node.flags);
        for (const NodeKey& key : node.keys) {
            put_f32(out, key.position.x);
            put_f32(out, key.position.y);
            put_f32(out, key.position.z);
            put_f32(out, key.time);
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// Playback

Node* find_node(AnimationSet& set, std::string_view name) {
    for (Node& node : set.nodes) {
        if (node.name == name) return &node;
    }
    return nullptr;
}

void set_node_flags(Node& node, std::int8_t value) {
    // The sign extension means -1 gives 0xFFFF, which sets the loop bit along with every other
    // bit.
    node.flags = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
}

void reset_node(Node& node) {
    node.t = 0.0f;
    node.c = 0;
}

void advance_node(Node& node, float dt) {
    node.t += dt;
    // This needs at least one key, or the subtraction wraps. Every loaded node has one.
    const std::size_t last = node.keys.size() - 1;
    std::size_t best = last;
    // For keys at 0, 1 and 2 s, with c = 0 and t = 1.5, the loop stops at key 2, leaving best = 1.
    for (std::size_t k = node.c; k < node.keys.size(); ++k) {
        if (node.keys[k].time > node.t) break;
        best = k;
    }
    // A looping node restarts at t = 0 as soon as it reaches the last key, so the final segment is
    // never interpolated.
    if ((node.flags & kNodeLoop) != 0 && best == last) {
        node.t = 0.0f;
        best = 0;
    }
    node.c = best;
}

Vector3 node_position(const Node& node) {
    // At the last key there is no next key, so the position is held.
    if (node.c + 1 >= node.keys.size()) return node.keys.back().position;
    return segment_position(node, node.c, node.t);
}

Vector3 node_position_at(const Node& node, float s) {
    const std::size_t count = node.keys.size();
    const float last = static_cast<float>(count - 1);
    // For K = 4 keys at 0, 1, 2 and 3 s and s = 1.5, the estimate is 1.5 / 3 × 4 = 2, so segment 2
    // gives f = (1.5 − 2) / 1 = −0.5, which extrapolates.
    const float estimate = s / node.keys.back().time * static_cast<float>(count);
    // A last key at time 0 with s = 0 gives 0 / 0, which is NaN.
    if (std::isnan(estimate)) return node.keys.back().position;
    const int i = core::to_int(std::clamp(estimate, 0.0f, last));
    // An estimate clamped to K − 1 lands here and returns the last key.
    if (i < 0 || static_cast<std::size_t>(i) + 1 >= count) return node.keys.back().position;
    return segment_position(node, static_cast<std::size_t>(i), s);
}

}  // namespace gfx3d
