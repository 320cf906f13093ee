// The accents: every row where a scene starts or changes its picture, and
// the sound that marks it. The rows are not kept here: scene starts come
// from the timeline script, picture changes from each scene's own sync
// events. What is kept here is how each scene sounds at those rows. The
// song's sections are written first; the accents are laid over them on
// their own channels.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "core/effect.h"
#include "core/result.h"
#include "tools/compose/timeline.h"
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
    GlitchOff,   // the title's jitter stops
    Ping,        // trace ping; param = ping number
    Leave,       // boxes leave
    Slide,       // slide-in with a palette fade
    Title,       // the title flashes in; param = which flash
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
    Position at;
    AccentKind kind = AccentKind::Ping;
    int param = 0;
};

// One sync event as the composer needs it.
struct EventRow {
    int order = 0;
    int row = 0;
    int parameter = 0;
};

struct SceneEvents {
    std::string_view scene;
    std::vector<EventRow> rows;  // in the scene's table order
};

// Each scene's event rows, in the order of effects: its descriptor's sync
// table (none for a scene that has no events).
std::vector<SceneEvents> scene_events(std::span<core::Effect* const> effects);

// Every accent of the song, sorted by position: one per scene start that
// its scene marks, one per event row. Fails when the timeline names an
// effect that is not among effects.
core::Result<std::vector<Accent>> accent_table(const Timeline& timeline, std::span<core::Effect* const> effects);

struct Carry;

// Lays the accents that fall in order onto the pattern that plays there.
void apply_accents(int order, std::span<const Accent> accents, xm::Pattern& pattern, Carry& carry);

}  // namespace compose
