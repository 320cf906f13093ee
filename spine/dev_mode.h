// A demo maker's mode ("-dev"): pause, step and jump through the timeline
// by keys, an overlay with the position, the scene, its time, the frame's
// cost and the scene's sync events, and a configuration file that is read
// again while the demo runs.
//
// A jump is exact: it lands where a full run would be, picture for picture.
// A full run draws a picture every 1/70 s of music (630 samples) from
// "demo_start", so every scene begins on that grid, some samples past its
// start row. A jump sets the music back to its start, renders it silently
// up to the step on which a full run begins the target's scene, begins the
// scene afresh there and runs it silently, step by step, up to the target:
// nothing is shown and nothing is heard, but the palette steps, the events
// fire and the scene draws as in the full run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/effect.h"
#include "io/music.h"
#include "zorvel/zorvel.h"

namespace spine {

class Sequencer;

// ---------------------------------------------------------------------------
// Keys

// A held key acts again and again: the window reports its edge once, so
// the repeat goes by time.
constexpr double kRepeatDelay = 0.4;      // seconds from the press to the first repeat
constexpr double kRepeatInterval = 0.08;  // seconds between repeats

class KeyRepeat {
public:
    // Whether the key acts at `now` (seconds), given whether it is down:
    // on the press, then repeatedly while it is held.
    bool fires(bool down, double now);
    // Whether it went down since the last look: toggles act once a press.
    bool pressed(bool down);

private:
    bool m_down = false;
    double m_next = 0.0;
};

enum class DevAction {
    TogglePause,
    RowForward,
    RowBack,
    PatternForward,
    PatternBack,
    NextScene,
    PreviousScene,
    Home,
    ToggleOverlay,
    Reload,
};

// Turns the window's keys into actions: Right and Left (one pattern with
// either Shift), Up and Down repeat while held; Space, Home, F1 and F2 act
// once a press.
class DevKeys {
public:
    std::vector<DevAction> read(const Zorvel::Window& window, double now);

private:
    KeyRepeat m_space, m_right, m_left, m_up, m_down, m_home, m_f1, m_f2;
};

// ---------------------------------------------------------------------------
// The timeline on the picture grid

constexpr int kRowsPerPattern = 64;

struct SceneStart {
    core::Effect* effect = nullptr;
    long step = 0;  // the grid step whose position its first frame reads
};

class GridTimeline {
public:
    GridTimeline() = default;
    // `positions` holds the position after each step of a full run; the
    // scenes follow from the sequencer's own rules, from the entry a
    // "demo_start" without a first effect would choose.
    GridTimeline(std::vector<io::MusicPosition> positions, const Sequencer& sequencer);

    long steps() const { return static_cast<long>(m_positions.size()); }
    io::MusicPosition at(long step) const;
    // In timeline order; the end marker last when the timeline reaches it.
    std::span<const SceneStart> scenes() const { return m_scenes; }
    // The scene a full run shows at `step`; none before the first.
    const SceneStart* scene_at(long step) const;
    // The first step of the row holding `position`; of the nearest row
    // before it when the grid has no step there.
    long row_start(io::MusicPosition position) const;
    // The first step of the row `rows` rows after (before, when negative)
    // the row that `step` lies in, kept inside the timeline.
    long rows_from(long step, int rows) const;
    // The start of the first scene after `step`, or `step` when there is
    // none (the end marker is no place to land).
    long next_scene(long step) const;
    // The latest scene start before `step`, or the first scene's start.
    long previous_scene(long step) const;

private:
    std::vector<io::MusicPosition> m_positions;
    std::vector<long> m_row_starts;  // the steps at which the position changes, 0 first
    std::vector<SceneStart> m_scenes;
};

// ---------------------------------------------------------------------------
// The mode

struct DevSettings {
    bool overlay_in_capture = false;   // "-overlay": the overlay is on and goes into the capture
    std::optional<std::string> config; // "-config PATH", read again by F2 and when it changes
    core::Effect* scene = nullptr;     // "-scene": start exactly where a full run begins it
};

class DevMode {
public:
    // Registers the console commands "dev_seek" and "dev_pause".
    DevMode(Sequencer& sequencer, DevSettings settings);
    ~DevMode();
    DevMode(const DevMode&) = delete;
    DevMode& operator=(const DevMode&) = delete;

    // After the scenes have loaded: the full run's grid and the overlay's
    // font.
    void start();

    bool paused() const { return m_paused; }
    // The frame loop's frame begins (its cost is measured from here).
    void frame_begins(float dt);
    // A paused frame: the held picture shown again.
    bool present_paused();
    // After the presentation: keys, the configuration file, a pending jump.
    void frame_ends();

    // Lands exactly on `step` of the full run's grid: the next frame shows
    // the full run's picture there; paused, the held picture is it.
    void seek(long step);
    // The step of the position the scene reads now.
    long current_step() const;

    // Reads the "-config" file again and runs its "set" lines; a line the
    // console would reject is reported with its number and skipped. Every
    // scene whose settings changed is loaded again (what it reads at load
    // takes effect), and the current scene begins afresh and runs up to
    // where it was.
    void reload_config();

private:
    void act(DevAction action);
    void toggle_pause();
    void paint(std::span<std::uint8_t> picture, std::span<const std::uint32_t, 256> palette) const;

    Sequencer& m_sequencer;
    DevSettings m_settings;
    GridTimeline m_grid;
    DevKeys m_keys;
    bool m_paused = false;
    bool m_overlay = false;
    std::optional<long> m_pending;  // a jump asked for by a key, done after the frame
    std::optional<io::MusicPosition> m_pending_position;  // one asked for by "dev_seek"
    std::optional<std::filesystem::file_time_type> m_config_time;
    double m_next_config_check = 0.0;
    // The overlay's facts.
    const core::Effect* m_scene = nullptr;
    double m_scene_seconds = 0.0;
    double m_frame_started = 0.0;
    double m_frame_cost = 0.0;
    float m_dt = 0.0f;
    struct Font;
    std::unique_ptr<Font> m_font;
};

}  // namespace spine
