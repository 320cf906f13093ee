// The effect descriptor: one static record per scene, with its operations,
// its start position in the module and its table of sync events.
#pragma once

#include <cstdint>
#include <span>

namespace core {

// One row of an effect's sync table: fires once, on the first frame on
// which the module is in `order` at a row >= `row`.
struct SyncEvent {
    std::uint16_t order = 0;
    std::uint16_t row = 0;
    std::uint16_t fired = 0;  // set when it fires; never reset
    std::uint16_t parameter = 0;
    void (*handler)(int parameter) = nullptr;
};

constexpr std::uint8_t kEffectEndMarker = 0x01;  // flags bit 0: "demo_end"

struct Effect {
    const char* name = nullptr;
    // Phase 0 registers the cvars, phase 1 loads data; nonzero is success.
    int (*init)(int phase) = nullptr;
    void (*shutdown)() = nullptr;
    void (*update)(float dt) = nullptr;
    void (*afterPresent)(float dt) = nullptr;
    void (*draw)() = nullptr;   // into framebuffer 0
    void (*begin)() = nullptr;  // first frame on which the effect is current
    // Sets back what the effect keeps from an earlier showing that its
    // begin does not (flags that events raised, clocks, counters), so the
    // next begin starts as the first showing after the load did: a jump
    // back in the timeline shows what a full run shows. None when begin
    // sets back everything.
    void (*rewind)() = nullptr;
    std::uint8_t started = 0;
    std::uint8_t flags = 0;
    std::int32_t start_order = 0;
    std::int32_t start_row = 0;
    std::uint32_t start_position = 0;  // (order << 16) | row
    std::span<SyncEvent> events;
    // Draws 3D frames, which leave the conversion mode at nearest: a seek
    // past such an effect must start from that mode.
    bool draws_3d = false;
};

}  // namespace core
