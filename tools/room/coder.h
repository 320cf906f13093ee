// The coder: one model of the person at the desk, seen from behind over his
// right shoulder as he sits in his chair facing the window, posed per scene.
// Every scene that shows him (Room, RoomSirel, Explode, Credits' silhouette,
// Computer) poses this model, so his proportions, ramps and light stay the
// same. Images are kCoderWidth x kCoderHeight, drawn at the layout's kCoder
// place, transparent in kKey (the top-left pixel is always transparent).
#pragma once

#include "tools/artkit/draw.h"  // Point
#include "tools/artkit/grid.h"  // Canvas
#include "tools/artkit/shade.h" // Vec3

namespace room {

inline constexpr int kCoderWidth = 60;
inline constexpr int kCoderHeight = 110;

// An arm from the shoulder through the elbow to the hand, in image pixels.
struct Arm {
    artkit::Point elbow;
    artkit::Point hand;
    float depth = -4;  // height of the arm's axis toward the viewer: below 0 it passes behind the back
};

struct Pose {
    float rise = 0;       // the upper body rises (pixels; a start of fright)
    float sway = 0;       // the upper body shifts right (pixels)
    float head_turn = 0;  // -1: toward the CRT on the left; 0: to the window; 1: away to the right, face showing
    float head_drop = 0;  // the head sinks (pixels; negative lifts it)
    Arm left{{22, 54}, {29, 60}};
    Arm right{{54, 54}, {47, 60}};
    // Light: a direction toward the light (x right, y down, z toward the
    // viewer) and the share of light everywhere.
    artkit::Vec3 light{-0.75f, -0.35f, -0.25f};
    float ambient = 0.1f;
    // Rim light from a glow behind him: edges facing up and to the sides
    // take their ramp's top step (a silhouette against a bright window).
    bool rim = false;
};

// At the keyboard, head turned to the CRT, lit by its glow from the left.
Pose idle_pose();

// The posed coder, kCoderWidth x kCoderHeight times `scale` (a close-up
// renders the same forms larger, lit the same way).
artkit::Canvas draw_coder(const Pose& pose, float scale = 1.0f);

}  // namespace room
