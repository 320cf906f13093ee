// The coder's head and shoulders for the title (see computer_view.h).
#include "tools/room/computer_view.h"

#include "tools/artkit/draw.h"
#include "tools/room/coder.h"
#include "tools/room/palette.h"

namespace room {

namespace {

// The neck in rows of the unscaled figure: his chin sits just above it.
constexpr int kNeckRow = 27;

Pose bust_pose() {
    Pose pose = idle_pose();
    pose.head_turn = 1.0f;  // face showing
    pose.head_drop = -1.0f;
    // The CRT's glow from the front left, a little rim from the window.
    pose.light = {-0.55f, -0.45f, 0.7f};
    pose.ambient = 0.15f;
    pose.rim = true;
    return pose;
}

}  // namespace

Bust draw_computer_bust() {
    const artkit::Canvas whole = draw_coder(bust_pose(), kComputerScale);
    Bust bust;
    bust.neck = static_cast<int>(kNeckRow * kComputerScale);
    bust.shoulders = artkit::crop(whole, 0, 0, whole.width(), kComputerBustHeight, kKey);
    bust.head = artkit::crop(whole, 0, 0, whole.width(), bust.neck, kKey);
    for (int y = 0; y < bust.neck; ++y)
        for (int x = 0; x < whole.width(); ++x) bust.shoulders.at(x, y) = kKey;
    return bust;
}

}  // namespace room
