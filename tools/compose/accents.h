// The accent table: every row where a scene changes its picture, and the
// sound that marks it. The song's sections are written first; the accents
// are laid over them on their own channels.
#pragma once

#include <span>

#include "tools/xm/module.h"

namespace compose {

enum class AccentKind {
    SceneStart,  // a scene becomes current; param = crash dynamic
    LogoIn,      // the group logo fades in
    LogoOut,
    SceneIn,     // a scene fades in from black
    Text,        // credits typed or erased
    BoxStart,    // sync box lights up; param = box
    BoxOn,       // sync box turns on; param = box
    Pulse,       // the trace's pulse fires: the drop
    Ping,        // trace ping
    Leave,       // boxes leave
    Slide,       // slide-in with a palette fade
    Title,       // the title flashes in
    Exit,        // title, shoulders, head slide off; param = element
    Flash,       // white flash
    Reveal,      // something slides or turns on in a spacious scene
    Glitch,
    Cut,         // cut to black: everything stops
    FadeOut,     // the scene fades out: the music falls back to a bed
    Explosion,
    Greet,       // a greeting steps in; param = greeting number
    FadeIn,
};

struct Accent {
    int order = 0;
    int first_row = 0;
    int last_row = 0;   // inclusive
    int step = 1;
    AccentKind kind = AccentKind::Ping;
    int param = 0;      // for ranges: the first row's param, then +1 per row
};

std::span<const Accent> accent_table();

struct Carry;

// Lays the accents of order onto the pattern that plays there.
void apply_accents(int order, xm::Pattern& pattern, Carry& carry);

}  // namespace compose
