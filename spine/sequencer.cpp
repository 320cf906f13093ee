// The effect sequencer.
#include "spine/sequencer.h"

#include "core/commands.h"
#include "core/cpu_time.h"
#include "core/log.h"
#include "spine/loading_bar.h"
#include "gfx2d/video.h"
#include "core/text.h"

#include <algorithm>
#include <vector>

namespace spine {

std::string scene_names_in_timeline_order(std::span<core::Effect* const> effects,
                                          const std::function<std::uint32_t(const core::Effect&)>& position_of) {
    std::vector<const core::Effect*> scenes;
    for (const core::Effect* effect : effects) {
        if (!(effect->flags & core::kEffectEndMarker)) scenes.push_back(effect);
    }
    std::stable_sort(scenes.begin(), scenes.end(),
                     [&](const core::Effect* a, const core::Effect* b) { return position_of(*a) < position_of(*b); });
    std::string names;
    for (const core::Effect* scene : scenes) names += std::string(names.empty() ? "" : ", ") + scene->name;
    return names;
}

// The registry holds at most 31 effects, and later ones are dropped without a word, so that the
// end marker always takes the last used slot; after this call count() is at least 1.
void Sequencer::create_registry(std::span<core::Effect* const> effects) {
    m_entries.fill(nullptr);
    m_count = 0;
    for (core::Effect* effect : effects) {
        if (m_count == kRegistryCapacity - 1) break;  // keep room for the end marker
        m_entries[static_cast<std::size_t>(m_count++)] = effect;
    }
    // Reassigning the end marker also clears any start time an earlier demo_setEndTime gave it, so
    // the end time must be set again after each new registry.
    m_end_marker = core::Effect{.name = kEndMarkerName, .flags = core::kEffectEndMarker};
    m_entries[static_cast<std::size_t>(m_count++)] = &m_end_marker;
    m_first = m_current = m_next = nullptr;
}

// This is a linear search in table order that ignores letter case, so when several names match,
// the earliest entry wins; it returns nullptr when none matches.
core::Effect* Sequencer::find(std::string_view name) const {
    for (core::Effect* effect : entries()) {
        if (core::equals_ignore_case(effect->name, name)) return effect;
    }
    return nullptr;
}

// The strict greater-than skips every entry that shares the effect's own position, the effect
// included, and the strict less-than keeps the earliest of any ties. For example, with positions
// 0, 0x100, 0x100 and 0x200, the first entry leads to the second. It returns nullptr when nothing
// is later.
core::Effect* Sequencer::next_after(const core::Effect* effect) const {
    core::Effect* best = nullptr;
    for (core::Effect* candidate : entries()) {
        if (candidate->start_position <= effect->start_position) continue;
        if (!best || candidate->start_position < best->start_position) best = candidate;
    }
    return best;
}

core::Status Sequencer::startup(core::CommandSystem& commands) {
    // With exactly one name it sets m_first; an unknown name leaves m_first null, dropping any
    // earlier choice. Any other argument count only reports the current choice.
    commands.add("effect_setFirst", "<effect_name>", "get/set the effect to start from", [this](core::CommandArgs args) {
        if (args.size() == 2) {
            m_first = find(args[1]);
            if (!m_first) {
                const auto position = [](const core::Effect& effect) { return effect.start_position; };
                core::log_print("effect: no scene is called '%.*s'; the scenes, in timeline order: %s\n",
                                static_cast<int>(args[1].size()), args[1].data(),
                                scene_names_in_timeline_order(entries(), position).c_str());
            }
        } else if (m_first) {
            core::log_print("first effect is '%s'\n", m_first->name);
        } else {
            core::log_print("no first effect set\n");
        }
    });
    commands.add("effect_setTime", "<effect_name> <order> <row>", "set an effect's start time",
                 [this](core::CommandArgs args) {
                     // A call with the wrong number of arguments is ignored without a message,
                     // here and in demo_setEndTime.
                     if (args.size() == 4) set_time(args[1], args[2], args[3]);
                 });
    commands.add("demo_start", nullptr, "start the demo", [this](core::CommandArgs) { start_demo(); });
    commands.add("demo_setEndTime", "<order> <row>", "set the demo's end order and row",
                 [this](core::CommandArgs args) {
                     if (args.size() == 3) set_time(kEndMarkerName, args[1], args[2]);
                 });
    return run_phase(0);
}

core::Status Sequencer::load() { return run_phase(1); }

core::Status Sequencer::run_phase(int phase) {
    // Every entry is called, also after one failed.
    int ok = 1;
    for (core::Effect* effect : entries()) {
        // An entry with no init counts as a success. Clearing started means the entry's begin runs
        // again on its first frame after either phase.
        const int result = effect->init ? effect->init(phase) : 1;
        effect->started = 0;
        if (!result) ok = 0;
        // One step per entry, so each phase advances the loading bar by count() steps.
        m_hooks.progress_step();
    }
    if (!ok) return core::Error{"Failed to initialise effect system"};
    return core::success();
}

void Sequencer::shutdown() {
    for (core::Effect* effect : entries()) {
        if (effect->shutdown) effect->shutdown();
    }
    m_entries.fill(nullptr);
    m_count = 0;
    m_first = m_current = m_next = nullptr;
}

void Sequencer::set_time(std::string_view name, std::string_view order, std::string_view row) {
    core::Effect* effect = find(name);
    if (!effect) {
        core::log_print("effect: couldn't find effect '%.*s'\n", static_cast<int>(name.size()), name.data());
        return;
    }
    // Order and row are packed into a single comparable number, order above row. For example,
    // order 3 and row 16 give 0x30010.
    effect->start_order = core::parse_int(order);
    effect->start_row = core::parse_int(row);
    effect->start_position = start_position(effect->start_order, effect->start_row);
}

void Sequencer::start_demo() {
    // Without an explicit first effect, the first entry in table order placed at order 0, row 0 is
    // used. If there is none, m_current stays null and update does nothing but return true.
    m_current = m_first;
    if (!m_current) {
        for (core::Effect* effect : entries()) {
            if (effect->start_order == 0 && effect->start_row == 0) {
                m_current = effect;
                break;
            }
        }
    }
    m_next = m_current ? next_after(m_current) : nullptr;

    if (m_seek && m_current) {
        m_hooks.seek(m_current->start_order, m_current->start_row);
        // The full run reaches this effect after every effect placed before
        // it; a 3D frame among them has left conversion at nearest.
        for (const core::Effect* effect : entries()) {
            if (effect->draws_3d && effect->start_position < m_current->start_position) {
                gfx2d::load_nearest_word();
                break;
            }
        }
    }
    m_hooks.play();
}

// Only the end marker makes this return false. The CPU clock starts before begin, so on_timed's
// time for a first frame includes begin.
bool Sequencer::update(float dt) {
    if (!m_current) return true;
    if (m_current->flags & core::kEffectEndMarker) return false;
    const double started_at = on_timed ? core::thread_cpu_seconds() : 0.0;
    const bool first_frame = !m_current->started;
    if (first_frame) {
        m_current->started = 1;
        if (m_current->begin) m_current->begin();
    }
    if (m_current->update) m_current->update(dt);
    if (!m_current->events.empty()) {
        const io::MusicPosition position = m_hooks.position();
        for (core::SyncEvent& event : m_current->events) {
            // Each event fires at most once, on the first frame that finds the music in the
            // event's own order at or past its row. For example, an event at order 2, row 8 fires
            // at order 2, row 8 or later, but never if the music jumps from order 1 straight to
            // order 3. A failed row reading fires nothing.
            if (event.fired || event.order != position.order || position.row < event.row ||
                position.row == io::kNoPosition) {
                continue;
            }
            event.fired = 1;
            // The observer hears of the event before the event's handler runs.
            if (on_event) on_event(*m_current, event);
            if (event.handler) event.handler(event.parameter);
        }
    }
    if (m_current->draw) m_current->draw();
    if (on_timed) on_timed(*m_current, first_frame, core::thread_cpu_seconds() - started_at);
    return true;
}

void Sequencer::after_present(float dt) {
    if (!m_current) return;
    if (m_current->afterPresent) m_current->afterPresent(dt);
    // One reading decides every step of the loop below, so one frame cannot advance against two
    // different positions.
    const io::MusicPosition position = m_hooks.position();
    // A frame longer than a row can step over a start row, or over a whole
    // scene: every start reached or passed is taken in timeline order, so
    // the scene now playing is the last of them and none stays behind.
    while (m_next && reaches(*m_next, position)) {
        m_current = m_next;
        m_next = next_after(m_current);
    }
}

bool Sequencer::reaches(const core::Effect& next, io::MusicPosition position) {
    if (position.order == io::kNoPosition || position.row == io::kNoPosition) return false;  // a failed reading
    // This packs the position as start_position does, so the two compare directly. For example,
    // order 2, row 5 reaches an effect starting at 0x20005 or earlier.
    const std::uint32_t reached = static_cast<std::uint32_t>(position.order) << 16 | position.row;
    return next.start_position <= reached;
}

// Given nullptr, this clears every entry's state and leaves no current or next effect.
void Sequencer::rebegin(core::Effect* effect) {
    for (core::Effect* entry : entries()) {
        entry->started = 0;
        for (core::SyncEvent& event : entry->events) event.fired = 0;
    }
    m_current = effect;
    m_next = effect ? next_after(effect) : nullptr;
}

Sequencer& sequencer() {
    // Built on first use with the default music hooks; only progress_step is replaced, so that
    // each init phase advances the loading bar.
    static Sequencer instance(SequencerHooks{.progress_step = [] { loading_bar().step(); }});
    return instance;
}

}  // namespace spine
