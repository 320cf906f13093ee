// The soundtrack "ZU_SRL.xm": nineteen 64-row patterns played once each in
// order, speed 6, 90 BPM for the credits and the room, 108 BPM from the
// drop at order 3 on.
#pragma once

#include "tools/xm/module.h"

namespace compose {

inline constexpr int order_count = 19;
inline constexpr int intro_tempo = 90;
inline constexpr int main_tempo = 108;
inline constexpr int tempo_change_order = 3;

// Builds the whole module, instruments included. Deterministic.
xm::Module compose_song();

}  // namespace compose
