// Where things are in the flat, in screen pixels of the 320 x 200 picture
// the room is drawn at (0, 0). Every room scene draws its animations at these
// places, so the room image, the insets and the coder are made to fit them.
#pragma once

namespace room {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int right() const { return x + width; }    // exclusive
    int bottom() const { return y + height; }  // exclusive
    bool contains(int px, int py) const { return px >= x && py >= y && px < right() && py < bottom(); }
    bool contains(const Rect& r) const { return r.x >= x && r.y >= y && r.right() <= right() && r.bottom() <= bottom(); }
};

inline constexpr int kRoomWidth = 320;
inline constexpr int kRoomHeight = 200;

// The back window. Its glass is the room image's key colour, so whatever is
// drawn before the room (the city, the explosion) shows through. The Room
// scene takes its key colour from the pixel at kWindowProbe.
inline constexpr Rect kWindowGlass{86, 28, 90, 54};
inline constexpr int kWindowProbeX = 127;
inline constexpr int kWindowProbeY = 55;
inline constexpr int kMullionX = 130;  // the window's two leaves meet here (2 pixels wide)
inline constexpr int kTransomY = 45;   // and the fanlight sits above this bar (1 row)

// The view through the window that Explode animates: its frames cover the
// whole glass.
inline constexpr Rect kExplosion{66, 23, 128, 72};

// The city backdrop's row on the screen (the scenes' credits_city_y).
inline constexpr int kCityY = 20;
inline constexpr int kCityHeight = 110;

// The CRT on the left of the desk; the hex read-out and the Room scene's
// first inset cover its glass.
inline constexpr Rect kCrtScreen{34, 90, 36, 28};
inline constexpr Rect kCrtCase{27, 82, 50, 47};

// The small monitor beside it: the Room scene's second inset and the error
// panel sit on its glass.
inline constexpr Rect kMonitorScreen{78, 104, 22, 15};

// The desk top the machines stand on.
inline constexpr int kDeskTop = 129;

// Sirel's cabinet on the right: a tape reel near the ceiling, a lamp on its
// front panel.
inline constexpr Rect kCabinet{196, 0, 66, 170};
inline constexpr Rect kReel{208, -1, 40, 40};
inline constexpr Rect kLamp{206, 100, 9, 9};

// The coder, sitting in front of the desk below the window.
inline constexpr Rect kCoder{84, 71, 60, 110};

}  // namespace room
