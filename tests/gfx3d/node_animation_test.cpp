// Node animations: the file's reader and writer, and playback with its
// forward-only search, its wrap and its estimated-index lookup.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/convert.h"
#include "gfx3d/node_animation.h"

namespace gfx3d {
namespace {

// Keys at the given times, key k at x = 10 k so positions show the key.
Node track(std::vector<float> times, std::uint16_t flags = 0) {
    Node node;
    node.name = "Track";
    node.flags = flags;
    for (std::size_t k = 0; k < times.size(); ++k) {
        // Each key is a position then a time; y and z stay 1 and -2 for every key, so any check on
        // them shows a mix-up of axes.
        node.keys.push_back({{10.0f * static_cast<float>(k), 1.0f, -2.0f}, times[k]});
    }
    return node;
}

std::vector<float> even_times(int count) {
    std::vector<float> times;
    // Key k at time k, so the key count alone sets the last time, K - 1.
    for (int k = 0; k < count; ++k) times.push_back(static_cast<float>(k));
    return times;
}

class NodePositionAt : public ::testing::Test {
protected:
    // Tests change the global conversion mode per case; restoring it here keeps later tests on the
    // mode they started with.
    ~NodePositionAt() override { core::set_conversion_mode(m_saved); }
    // Captured when the fixture is built, before the test body changes the mode.
    core::ConversionMode m_saved = core::conversion_mode();
};

// ---------------------------------------------------------------------------
// Advance and the node's own position

TEST(NodePlayback, AdvanceFollowsTheKeysForwardAndWrapsOrStops) {
    struct Case {
        const char* what;
        std::vector<float> times;
        std::uint16_t flags;
        std::vector<float> steps;  // dt of each advance
        std::size_t key;           // c afterwards
        float time;                // t afterwards
        float x;                   // the position's x afterwards
    };
    const Case cases[] = {
        {"inside a segment", {0, 1, 2, 3}, 0, {0.5f, 0.75f}, 1, 1.25f, 12.5f},
        {"exactly on a key", {0, 1, 2, 3}, 0, {2.0f}, 2, 2.0f, 20.0f},
        {"several keys in one step", {0, 1, 2, 3}, kNodeLoop, {2.5f}, 2, 2.5f, 25.0f},
        {"a loop passing the last key shows key 0, time restarts", {0, 1, 2, 3}, kNodeLoop, {2.5f, 0.75f}, 0, 0.0f,
         0.0f},
        {"a loop reaching the last key exactly wraps", {0, 1, 2, 3}, kNodeLoop, {3.0f}, 0, 0.0f, 0.0f},
        {"after the wrap the overshoot is gone", {0, 1, 2, 3}, kNodeLoop, {3.5f, 0.25f}, 0, 0.25f, 2.5f},
        {"no loop: the last key holds, time goes on", {0, 1, 2, 3}, 0, {3.5f, 1.0f}, 3, 4.5f, 30.0f},
        {"one key always yields it", {0}, 0, {0.5f}, 0, 0.5f, 0.0f},
        {"one looping key wraps every frame", {0}, kNodeLoop, {0.5f}, 0, 0.0f, 0.0f},
        // Key 0 lies after t, so the search ends at once on the last key and
        // the loop wraps back: the node never moves (f = -1 extrapolates).
        {"a first key after 0 freezes a looping node", {1, 2, 3}, kNodeLoop, {0.5f, 0.5f, 0.5f}, 0, 0.0f, -10.0f},
        {"a first key after 0 jumps to the last key", {1, 2, 3}, 0, {0.5f}, 2, 0.5f, 20.0f},
        // The search resumes at c: key c after t (time went back) gives K - 1.
        {"time going back jumps to the last key", {0, 1, 2, 3}, 0, {2.5f, -1.0f}, 3, 1.5f, 30.0f},
    };
    for (const Case& c : cases) {
        Node node = track(c.times, c.flags);
        // Steps are applied in order, so a later step sees the c and t the earlier one left.
        for (const float dt : c.steps) advance_node(node, dt);
        EXPECT_EQ(node.c, c.key) << c.what;
        EXPECT_FLOAT_EQ(node.t, c.time) << c.what;
        // The position mixes key c and key c + 1 by (t - time c) / (time c+1 - time c): for c = 1,
        // t = 1.25 that is 0.25 of the way from x 10 to 20, giving 12.5; at the last key the key's
        // own position is returned.
        const Vector3 p = node_position(node);
        EXPECT_FLOAT_EQ(p.x, c.x) << c.what;
        EXPECT_FLOAT_EQ(p.y, 1.0f) << c.what;
        EXPECT_FLOAT_EQ(p.z, -2.0f) << c.what;
    }
}

TEST(NodePlayback, ResetAndFlags) {
    Node node = track({0, 1, 2});
    advance_node(node, 1.5f);
    // Reset puts the node back on key 0 at time 0, whatever advance left.
    reset_node(node);
    EXPECT_EQ(node.c, 0u);
    EXPECT_EQ(node.t, 0.0f);
    // Only the low 16 bits of the argument are kept in flags.
    set_node_flags(node, -1);  // sign-extended
    EXPECT_EQ(node.flags, 0xFFFF);
    set_node_flags(node, 1);
    // Flag value 1 is the loop flag.
    EXPECT_EQ(node.flags, kNodeLoop);
}

// ---------------------------------------------------------------------------
// Position at a time, by the estimated index

TEST_F(NodePositionAt, EstimatesTheSegmentFromTheKeyCount) {
    struct Case {
        const char* what;
        std::vector<float> times;
        float s;
        core::ConversionMode mode;
        float x;
    };
    using M = core::ConversionMode;
    // An infinite s must land on the last key, not overflow the index conversion.
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        // 11 keys at 0 .. 10: 9.5 / 10 x 11 = 10.45, the last key either way.
        {"9.5 truncating", even_times(11), 9.5f, M::TowardZero, 100.0f},
        {"9.5 rounding", even_times(11), 9.5f, M::Nearest, 100.0f},
        // 9.0 / 10 x 11 = 9.9: key 9 truncating, the last key rounding.
        {"9.0 truncating", even_times(11), 9.0f, M::TowardZero, 90.0f},
        {"9.0 rounding", even_times(11), 9.0f, M::Nearest, 100.0f},
        {"inside the first segment", even_times(11), 0.25f, M::TowardZero, 2.5f},
        {"one key", {0}, 3.0f, M::Nearest, 0.0f},
        // Times 0, 1, 5, 6: 0.9 / 6 x 4 = 0.6. Rounding picks segment 1 to 5
        // and extrapolates back along it; truncating interpolates segment 0.
        {"uneven, estimate on the segment", {0, 1, 5, 6}, 0.9f, M::TowardZero, 9.0f},
        {"uneven, neighbouring segment extrapolates", {0, 1, 5, 6}, 0.9f, M::Nearest, 9.75f},
        {"uneven, past the last key", {0, 1, 5, 6}, 7.0f, M::Nearest, 30.0f},
        // Held to 0 .. K - 1: negative s extrapolates segment 0 backwards.
        {"negative s", even_times(11), -2.0f, M::Nearest, -20.0f},
        {"infinite s", even_times(11), inf, M::Nearest, 100.0f},
        // A last key at time 0: s / 0 is infinite, or NaN for s = 0.
        {"last key at time 0", {0, 0}, 1.0f, M::TowardZero, 10.0f},
        {"last key at time 0, s = 0", {0, 0}, 0.0f, M::TowardZero, 10.0f},
        {"NaN s", even_times(11), std::nanf(""), M::Upward, 100.0f},
    };
    // The track has default flags, and each case sets its own conversion mode; the fixture puts
    // the saved mode back afterwards.
    for (const Case& c : cases) {
        core::set_conversion_mode(c.mode);
        // For the uneven rounding case the estimate 0.6 rounds to 1, so segment 1 to 5 gives f =
        // (0.9 - 1) / 4 = -0.025 and x = 10 - 0.25 = 9.75.
        const Vector3 p = node_position_at(track(c.times), c.s);
        EXPECT_FLOAT_EQ(p.x, c.x) << c.what;
        EXPECT_FLOAT_EQ(p.y, 1.0f) << c.what;
    }
}

// ---------------------------------------------------------------------------
// Finding nodes

TEST(NodeAnimationSet, FindIsExactWithCaseAndTakesTheFirst) {
    AnimationSet set;
    // An empty set finds nothing rather than reading nodes that do not exist.
    EXPECT_EQ(find_node(set, "CameraPosition"), nullptr) << "N = 0";
    set.nodes = {track({0}), track({0, 1}), track({0, 1, 2})};
    set.nodes[0].name = "Camera";
    set.nodes[1].name = "CameraPosition";
    set.nodes[2].name = "CameraPosition";
    // With two nodes of the same name, the earlier one is returned.
    EXPECT_EQ(find_node(set, "CameraPosition"), &set.nodes[1]);
    EXPECT_EQ(find_node(set, "cameraposition"), nullptr);
    // The match is on the whole name; a prefix of a name finds nothing.
    EXPECT_EQ(find_node(set, "CameraPos"), nullptr);
    EXPECT_EQ(find_node(set, ""), nullptr);
}

// ---------------------------------------------------------------------------
// File

std::vector<std::uint8_t> written(const AnimationSet& set) {
    auto bytes = write_animation(set);
    EXPECT_TRUE(bytes.ok()) << bytes.error();
    return bytes.ok() ? bytes.value() : std::vector<std::uint8_t>{};
}

TEST(NodeAnimationFile, LayoutAndRoundTrip) {
    AnimationSet set;
    set.nodes = {track({0, 0.5f, 2.0f}, 0x8001), track({0})};
    set.nodes[0].name = "CameraPosition";
    // Negative zero, the smallest denormal and a large value check that the writer and reader pass
    // float bits through unchanged.
    set.nodes[0].keys[1].position = {-0.0f, std::numeric_limits<float>::denorm_min(), 1e30f};
    // 31 characters plus the NUL fill the 32-byte name field exactly; 32 characters are refused by
    // the writer.
    set.nodes[1].name = std::string(31, 'n');
    const auto bytes = written(set);
    // A 4-byte node count, then per node a 36-byte header (32-byte name, 2-byte key count, 2-byte
    // flags) and 16 bytes per key (12 of position, 4 of time).
    ASSERT_EQ(bytes.size(), 4u + (36 + 3 * 16) + (36 + 16));
    // The node count is little-endian, so its low byte comes first.
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[4], 'C');
    EXPECT_EQ(bytes[4 + 14], 0);  // NUL after the name, zero padding after
    EXPECT_EQ(bytes[4 + 31], 0);
    EXPECT_EQ(bytes[4 + 32], 3);  // K
    EXPECT_EQ(bytes[4 + 34], 0x01);
    EXPECT_EQ(bytes[4 + 35], 0x80);  // flags kept whole
    EXPECT_EQ(bytes[4 + 36 + 16 + 12 + 3], 0x3F);  // key 1's time 0.5f = 0x3F000000

    auto loaded = load_animation(bytes, "data/t.zua");
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    ASSERT_EQ(loaded->nodes.size(), 2u);
    const Node& node = loaded->nodes[0];
    EXPECT_EQ(node.name, "CameraPosition");
    EXPECT_EQ(node.flags, 0x8001);
    // Playback state is not stored: a loaded node starts on key 0 at time 0.
    EXPECT_EQ(node.c, 0u);
    EXPECT_EQ(node.t, 0.0f);
    ASSERT_EQ(node.keys.size(), 3u);
    EXPECT_TRUE(std::signbit(node.keys[1].position.x));
    EXPECT_EQ(node.keys[1].position.y, std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(loaded->nodes[1].name, std::string(31, 'n'));
    EXPECT_EQ(written(loaded.value()), bytes) << "bit for bit";

    // A set with no nodes writes only the count, and loading it gives an empty set without error.
    auto empty = load_animation(written(AnimationSet{}), "data/e.zua");
    ASSERT_TRUE(empty.ok()) << empty.error();
    EXPECT_TRUE(empty->nodes.empty());
}

TEST(NodeAnimationFile, ReaderRefusesWhatWouldReadOutsideTheKeys) {
    AnimationSet set;
    set.nodes = {track({0, 1})};
    const auto good = written(set);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    // Copies the good file and changes one byte, leaving the original for the other cases.
    auto with = [&](std::size_t offset, std::uint8_t value) {
        auto bytes = good;
        bytes[offset] = value;
        return bytes;
    };
    auto cut = [&](std::size_t size) { return std::vector<std::uint8_t>(good.begin(), good.begin() + size); };
    auto unterminated = good;
    // All 32 name bytes become 'a', so no NUL ends the name.
    std::fill(unterminated.begin() + 4, unterminated.begin() + 36, 'a');
    // The good file is 4 + 36 + 2 × 16 = 72 bytes: a key count of 1 leaves 16 bytes unread, a node
    // count of 0 leaves 68, and 0xFF in the count's top byte makes 0xFF000001 = 4278190081.
    const Case cases[] = {
        {"no count", cut(3), "data/t.zua: too short for a node count"},
        {"count beyond the records", with(0, 2), "data/t.zua: node 1 of 2 runs past the end of the file"},
        {"huge count", with(3, 0xFF), "data/t.zua: node 1 of 4278190081 runs past the end of the file"},
        {"record cut", cut(30), "data/t.zua: node 0 of 1 runs past the end of the file"},
        {"name without NUL", unterminated, "data/t.zua: node 0 of 1: name has no NUL within 32 bytes"},
        {"no keys", with(36, 0), "data/t.zua: node \"Track\" has no keys"},
        {"key count beyond the file", with(36, 3), "data/t.zua: node \"Track\": 3 keys run past the end of the file"},
        {"last key cut", cut(good.size() - 1), "data/t.zua: node \"Track\": 2 keys run past the end of the file"},
        {"key count lowered", with(36, 1), "data/t.zua: 16 bytes after the last node's keys"},
        {"node count lowered", with(0, 0), "data/t.zua: 68 bytes after the last node's keys"},
    };
    for (const Case& c : cases) {
        auto loaded = load_animation(c.bytes, "data/t.zua");
        ASSERT_FALSE(loaded.ok()) << c.what;
        // The whole message is compared, so the file name, node naming and counts must match
        // exactly.
        EXPECT_EQ(loaded.error(), c.message) << c.what;
    }
}

TEST(NodeAnimationFile, WriterRefusesWhatPlaysWrongly) {
    struct Case {
        const char* what;
        Node node;
    };
    Node long_name = track({0});
    long_name.name = std::string(32, 'n');
    Node nul_name = track({0});
    // The length argument keeps the embedded NUL, which construction from the pointer alone would
    // cut off.
    nul_name.name = std::string("a\0b", 3);
    // The writer needs at least one key, a first time of exactly +0, strictly rising times without
    // NaN, and a name under 32 bytes with no NUL.
    const Case cases[] = {
        {"no keys", track({})},
        {"first time not 0", track({0.5f, 1})},
        {"first time -0", track({-0.0f, 1})},
        {"times standing still", track({0, 1, 1})},
        {"times going back", track({0, 2, 1})},
        {"NaN time", track({0, std::nanf("")})},
        {"name of 32 bytes", long_name},
        {"name with a NUL", nul_name},
    };
    for (const Case& c : cases) {
        AnimationSet set;
        set.nodes = {c.node};
        EXPECT_FALSE(write_animation(set).ok()) << c.what;
    }
}

// Each timing the writer refuses, stored in a file by hand: the reader
// refuses it with the writer's own words, naming the file, node and key.
TEST(NodeAnimationFile, ReaderRefusesWhatTheWriterRefuses) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<float> times;
        const char* fault;
    };
    // Only the first fault is reported: with all NaN key 0 fails the first-time check, and with
    // all 0 key 0 passes, so key 1 fails the ordering.
    const Case cases[] = {
        {"all NaN", {kNaN, kNaN, kNaN}, "key 0: at nan s"},
        {"all 0", {0, 0, 0}, "key 1: at 0.000000 s, not after key 0"},
        {"first key at 5 s", {5, 6, 7}, "key 0: at 5.000000 s"},
        {"first key at -0", {-0.0f, 1, 2}, "key 0: at -0.000000 s"},
        {"a NaN later on", {0, kNaN, 2}, "key 1: at nan s"},
        {"going back", {0, 2, 1}, "key 2: at 1.000000 s, not after key 1"},
    };
    AnimationSet good;
    good.nodes = {track({0, 1, 2})};
    good.nodes[0].name = "CameraPosition";
    const auto bytes = written(good);
    // The count, one node header and key 0's 12 position bytes come before key 0's time; key k's
    // time lies 16 k bytes further on.
    constexpr std::size_t kFirstTime = 4 + 36 + 12;
    for (const Case& c : cases) {
        AnimationSet set = good;
        auto damaged = bytes;
        for (std::size_t k = 0; k < c.times.size(); ++k) {
            // The same times go into the in-memory set, so the writer judges exactly what the
            // damaged file holds.
            set.nodes[0].keys[k].time = c.times[k];
            const auto bits = std::bit_cast<std::uint32_t>(c.times[k]);
            // Each time is stored little-endian, lowest byte first, as the writer lays it out.
            for (std::size_t b = 0; b < 4; ++b) damaged[kFirstTime + 16 * k + b] = static_cast<std::uint8_t>(bits >> (8 * b));
        }
        const auto refused = write_animation(set);
        ASSERT_FALSE(refused.ok()) << c.what;
        const auto loaded = load_animation(damaged, "data/tunnel.zua");
        ASSERT_FALSE(loaded.ok()) << c.what;
        // The fault text is what follows the file name, compared next with the writer's message.
        const std::string fault = loaded.error().substr(std::string("data/tunnel.zua: ").size());
        EXPECT_EQ(loaded.error(), "data/tunnel.zua: " + fault) << c.what;
        // The writer reports the same fault behind "animation: ", so both sides share one wording.
        EXPECT_EQ(refused.error(), "animation: " + fault) << c.what;
        EXPECT_EQ(fault.rfind(std::string("node \"CameraPosition\", ") + c.fault, 0), 0u) << loaded.error();
        // The message must stay on one line.
        EXPECT_EQ(std::count(loaded.error().begin(), loaded.error().end(), '\n'), 0) << c.what;
    }
}

}  // namespace
}  // namespace gfx3d
