// The coder at his desk: he sits back gazing out at the city, turns to the
// CRT and brings his hands to the keys (eased), then types: the hands take
// turns to dip onto the keys while his head nods to the rhythm. The typing
// cycle is sampled on a closed curve, so frame 15 leads back into frame 6.
#include "tools/room/room_poses.h"

#include <algorithm>
#include <cmath>

namespace room {

namespace {

constexpr float kTwoPi = 6.28318531f;
constexpr int kLoopFrames = kRoomCharaFrames - kRoomCharaIntroFrames;

// Sitting back: head to the window, forearms resting on the desk's edge.
constexpr float kRestTurn = 0.0f;
constexpr Arm kRestLeft{{21, 56}, {27, 64}};
constexpr Arm kRestRight{{55, 56}, {49, 64}};
// At the keys: the idle pose every room scene shares.

float ease(float t) { return t * t * (3.0f - 2.0f * t); }
float mix(float a, float b, float t) { return a + (b - a) * t; }
Arm mix(const Arm& a, const Arm& b, float t) {
    return {{mix(a.elbow.x, b.elbow.x, t), mix(a.elbow.y, b.elbow.y, t)},
            {mix(a.hand.x, b.hand.x, t), mix(a.hand.y, b.hand.y, t)},
            mix(a.depth, b.depth, t)};
}

// A hand lifted by `lift` pixels (its elbow follows a little).
Arm lifted(const Arm& a, float lift, float spread) {
    return {{a.elbow.x, a.elbow.y - 0.4f * lift}, {a.hand.x + spread, a.hand.y - lift}, a.depth};
}

}  // namespace

std::vector<Pose> room_chara_poses() {
    const Pose keys = idle_pose();
    std::vector<Pose> poses;
    for (int f = 0; f < kRoomCharaIntroFrames; ++f) {
        const float t = ease(float(f) / float(kRoomCharaIntroFrames));
        Pose p = keys;
        p.head_turn = mix(kRestTurn, keys.head_turn, t);
        p.head_drop = mix(-1.0f, keys.head_drop, t);
        p.rise = mix(-1.0f, 0.0f, t);
        p.left = mix(kRestLeft, keys.left, t);
        p.right = mix(kRestRight, keys.right, t);
        poses.push_back(p);
    }
    for (int f = 0; f < kLoopFrames; ++f) {
        const float phase = kTwoPi * float(f) / float(kLoopFrames);
        Pose p = keys;
        // Two strokes per hand per cycle, the hands half a stroke apart.
        const float left = std::max(0.0f, std::sin(2.0f * phase));
        const float right = std::max(0.0f, -std::sin(2.0f * phase));
        p.left = lifted(keys.left, 2.0f * left, -0.5f * left);
        p.right = lifted(keys.right, 2.0f * right, 0.5f * right);
        p.head_drop = keys.head_drop + 0.8f * std::sin(phase);
        p.head_turn = keys.head_turn + 0.1f * std::sin(phase + 1.0f);
        p.sway = 0.6f * std::sin(phase);
        poses.push_back(p);
    }
    return poses;
}

}  // namespace room
