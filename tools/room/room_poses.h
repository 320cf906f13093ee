// The coder's poses in the Room scene (and RoomSirel, which loops the same
// typing): frames 0 to 5 take him from looking out of the window to the
// keyboard, frames 6 to 15 are one closed cycle of typing.
#pragma once

#include <vector>

#include "tools/room/coder.h"  // Pose

namespace room {

inline constexpr int kRoomCharaFrames = 16;
inline constexpr int kRoomCharaIntroFrames = 6;  // frames 0..5; the loop is 6..15

// kRoomCharaFrames poses in the order the scenes address them.
std::vector<Pose> room_chara_poses();

}  // namespace room
