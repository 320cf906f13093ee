// The instrument bank: every sound of the soundtrack, synthesised from code
// with fixed seeds. Pitched voices are tuned so that note n plays at
// note_hz(n); drums and effects play at their own rate on C-4.
#pragma once

#include <array>
#include <string_view>

#include "tools/xm/module.h"

namespace xm {

enum class Voice {
    Kick,
    Snare,
    Clap,
    ClosedHat,
    OpenHat,
    Crash,
    Bass,       // deep bass: sub sine and a filtered saw, looped
    GrowlBass,  // detuned, driven saws for the intense sections
    Pluck,      // short filtered saw for arpeggios
    Pad,        // warm pad: detuned saws through a moving low-pass, looped
    Lead,
    Bell,       // FM bell for the quiet sections
    Riser,      // noise sweep rising over four seconds
    Impact,     // sub drop with a noise boom
    Blip,       // short sine ping for title pings and sync boxes
    Glitch,     // stuttering, bit-crushed square
    Crackle,    // electric discharge
};

inline constexpr std::array all_voices = {
    Voice::Kick,  Voice::Snare, Voice::Clap,  Voice::ClosedHat, Voice::OpenHat, Voice::Crash,
    Voice::Bass,  Voice::GrowlBass, Voice::Pluck, Voice::Pad,   Voice::Lead,    Voice::Bell,
    Voice::Riser, Voice::Impact, Voice::Blip, Voice::Glitch, Voice::Crackle,
};

// How long the riser sweeps when played at C-4; higher notes shorten it.
inline constexpr float riser_seconds = 4.0f;

std::string_view voice_name(Voice voice);

// Renders the voice. Deterministic: the same voice gives the same samples.
Instrument make_instrument(Voice voice);

}  // namespace xm
