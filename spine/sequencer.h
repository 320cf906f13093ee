// The effect sequencer: registers the effects, loads them in two phases,
// makes one current by the module's position, fires its sync events and
// ends the demo at the end marker "demo_end".
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "core/effect.h"
#include "core/result.h"
#include "io/music.h"

namespace core {
class CommandSystem;
}

namespace spine {

constexpr int kRegistryCapacity = 32;
constexpr char kEndMarkerName[] = "demo_end";

// A start position as the sequencer compares them: order, then row.
constexpr std::uint32_t start_position(std::int32_t order, std::int32_t row) {
    return static_cast<std::uint32_t>(order) << 16 | static_cast<std::uint32_t>(row);
}

// The scenes' names, ", " between them, in the order the timeline plays
// them: by the start position `position_of` gives, table order among equals.
// The end marker is no scene and is left out.
std::string scene_names_in_timeline_order(std::span<core::Effect* const> effects,
                                          const std::function<std::uint32_t(const core::Effect&)>& position_of);

// What the sequencer needs from the music and the loading bar; tests
// replace them.
struct SequencerHooks {
    std::function<io::MusicPosition()> position = io::position;
    std::function<void()> play = io::play;
    std::function<void(int order, int row)> seek = io::set_position;
    std::function<void()> progress_step = [] {};
};

class Sequencer {
public:
    explicit Sequencer(SequencerHooks hooks = {}) : m_hooks(std::move(hooks)) {}

    // Registers the effects in the given order, then the end marker.
    void create_registry(std::span<core::Effect* const> effects);
    int count() const { return m_count; }
    std::span<core::Effect* const> entries() const { return {m_entries.data(), static_cast<std::size_t>(m_count)}; }

    core::Effect* find(std::string_view name) const;
    // The entry with the smallest start position strictly greater than the
    // given one's; ties go to the earliest in table order.
    core::Effect* next_after(const core::Effect* effect) const;

    // Registers "effect_setFirst", "effect_setTime", "demo_start" and
    // "demo_setEndTime", then runs every init(0). Fails with "Failed to
    // initialise effect system" when one did (every init runs regardless).
    [[nodiscard]] core::Status startup(core::CommandSystem& commands);
    // Every init(1), failing as startup does.
    [[nodiscard]] core::Status load();
    void shutdown();

    void set_time(std::string_view name, std::string_view order, std::string_view row);
    void set_first(core::Effect* effect) { m_first = effect; }
    core::Effect* first() const { return m_first; }
    // At the next start, jump the music to the first effect's start
    // position, with the conversion mode the effects before it leave.
    void seek_to_first_on_start(bool seek) { m_seek = seek; }
    void start_demo();

    // Per frame, before the presentation: false once the end marker is current.
    bool update(float dt);
    // Per frame, after the presentation: switches to the next effect once
    // the position has reached or passed its start position; past several
    // starts at once, to the last of them. A failed reading passes nothing.
    void after_present(float dt);

    // Whether the position makes `next` current in the after-present step:
    // it has reached or passed its start (never a failed reading).
    static bool reaches(const core::Effect& next, io::MusicPosition position);
    // Makes `effect` current as a fresh run reaches it: every entry's
    // started byte and events are cleared, so its begin and events run as
    // the first time, and the effects after it follow in turn.
    void rebegin(core::Effect* effect);

    core::Effect* current() const { return m_current; }
    core::Effect* next() const { return m_next; }
    // Called with the handler's effect and event whenever an event fires.
    std::function<void(const core::Effect&, const core::SyncEvent&)> on_event;
    // Told, when set, of the CPU time each frame of the current effect took
    // here: its begin (on its first frame), update, events and draw.
    std::function<void(const core::Effect&, bool first_frame, double seconds)> on_timed;

private:
    core::Status run_phase(int phase);

    SequencerHooks m_hooks;
    std::array<core::Effect*, kRegistryCapacity> m_entries{};
    int m_count = 0;
    core::Effect m_end_marker{.name = kEndMarkerName, .flags = core::kEffectEndMarker};
    core::Effect* m_first = nullptr;
    core::Effect* m_current = nullptr;
    core::Effect* m_next = nullptr;
    bool m_seek = false;
};

Sequencer& sequencer();

}  // namespace spine
