// The coder's head and shoulders for the title: the shared model turned to
// show his face, rendered large and cut at the chest, in room palette
// indices (the title's generator moves them into its own layout).
#pragma once

#include "tools/artkit/grid.h"  // Canvas

namespace room {

// The rendering scale of the close view and the rows of the scaled figure
// kept (head and shoulders down past the screen's bottom edge at the slide's end row).
inline constexpr float kComputerScale = 2.0f;
inline constexpr int kComputerBustHeight = 190;

struct Bust {
    artkit::Canvas head;       // rows 0 .. neck-1, the rest cut away
    artkit::Canvas shoulders;  // the whole bust with the head rows keyed out
    int neck = 0;              // the first row that belongs to the shoulders
};

// The coder turned toward the viewer, lit by the CRT from the front left,
// split at the neck so head and shoulders can slide in separately. Both
// parts share one width and start at the same row, so drawn at the same
// place they form the whole figure.
Bust draw_computer_bust();

}  // namespace room
