// The soundtrack "ZU_SRL.xm": nineteen 64-row patterns played once each in
// order, speed 6, 90 BPM for the credits and the room, 108 BPM from the
// drop at order 3 on.
#pragma once

#include <span>

#include "tools/xm/module.h"

namespace compose {

inline constexpr int order_count = 19;
inline constexpr int intro_tempo = 90;
inline constexpr int main_tempo = 108;
inline constexpr int tempo_change_order = 3;

struct Accent;

// Builds the whole module, instruments included, with the accents laid
// over the sections. Deterministic.
xm::Module compose_song(std::span<const Accent> accents);

}  // namespace compose
