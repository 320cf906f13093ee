// The demo maker's mode: keys, exact jumps, the overlay and live tuning.
#include "spine/dev_mode.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/commands.h"
#include "core/convert.h"
#include "core/cvars.h"
#include "core/log.h"
#include "core/text.h"
#include "gfx2d/font.h"
#include "gfx2d/pack_assets.h"
#include "gfx2d/video.h"
#include "spine/capture.h"
#include "spine/sequencer.h"

namespace spine {
namespace {

// Order goes in the high 16 bits and row in the low ones, so comparing packed values orders
// positions by order first, then row: 2:05 packs to 131077, which is above 1:63 at 65599.
std::uint32_t packed(io::MusicPosition position) {
    return static_cast<std::uint32_t>(position.order) << 16 | position.row;
}

// The fixed step of a full run, as the window's clock gives it.
const float kStepSeconds = static_cast<float>(1.0 / kCaptureRate);

// How often the configuration file's modification time is looked at.
constexpr double kConfigCheckSeconds = 0.25;

}  // namespace

// ---------------------------------------------------------------------------
// Keys

bool KeyRepeat::fires(bool down, double now) {
    // A press is a down edge: it fires at once and schedules the first repeat kRepeatDelay later.
    // While the key stays down, it fires each time `now` reaches the deadline. `m_down` is updated
    // on every call, so a release re-arms the edge.
    const bool pressed = down && !m_down;
    m_down = down;
    if (pressed) {
        m_next = now + kRepeatDelay;
        return true;
    }
    if (down && now >= m_next) {
        // The next deadline is one interval after the previous one, which keeps repeats evenly
        // spaced. It is never allowed to fall more than one interval behind `now`, so after a slow
        // frame the key catches up with a few quick repeats instead of one for every interval
        // missed.
        m_next = std::max(m_next + kRepeatInterval, now - kRepeatInterval);
        return true;
    }
    return false;
}

// Edge only, with no repeat. It shares `m_down` with `fires`, so each KeyRepeat here serves only
// one of the two methods.
bool KeyRepeat::pressed(bool down) {
    const bool pressed = down && !m_down;
    m_down = down;
    return pressed;
}

// Every key is polled once per call and the actions come back in a fixed order. frame_ends applies
// them in turn. Each movement action overwrites the pending step, so with Right and Up both down
// in one frame, Up's scene jump wins.
std::vector<DevAction> DevKeys::read(const Zorvel::Window& window, double now) {
    using Zorvel::Key;
    std::vector<DevAction> actions;
    const bool shift = window.IsKeyDown(Key::LeftShift) || window.IsKeyDown(Key::RightShift);
    const auto check = [&](KeyRepeat& repeat, Key key, DevAction action) {
        if (repeat.fires(window.IsKeyDown(key), now)) actions.push_back(action);
    };
    // A held Space or F1 would blink; they act once a press.
    const auto once = [&](KeyRepeat& repeat, Key key, DevAction action) {
        if (repeat.pressed(window.IsKeyDown(key))) actions.push_back(action);
    };
    once(m_space, Key::Space, DevAction::TogglePause);
    // Shift is read on every call and `m_right` serves both steps, so pressing Shift while Right
    // is held switches the repeats from rows to patterns without a new press.
    check(m_right, Key::Right, shift ? DevAction::PatternForward : DevAction::RowForward);
    check(m_left, Key::Left, shift ? DevAction::PatternBack : DevAction::RowBack);
    check(m_up, Key::Up, DevAction::NextScene);
    check(m_down, Key::Down, DevAction::PreviousScene);
    once(m_home, Key::Home, DevAction::Home);
    once(m_f1, Key::F1, DevAction::ToggleOverlay);
    once(m_f2, Key::F2, DevAction::Reload);
    return actions;
}

// ---------------------------------------------------------------------------
// The grid

GridTimeline::GridTimeline(std::vector<io::MusicPosition> positions, const Sequencer& sequencer)
    : m_positions(std::move(positions)) {
    // Records the first step of each distinct row. Positions 0:0, 0:0, 0:1, 0:1, 0:1, 0:2 give row
    // starts 0, 2 and 5. The list is ascending, which the binary searches in rows_from rely on.
    for (long step = 0; step < steps(); ++step) {
        if (step == 0 || !(m_positions[static_cast<std::size_t>(step)] == m_positions[static_cast<std::size_t>(step - 1)])) {
            m_row_starts.push_back(step);
        }
    }
    // What "demo_start" chooses without a first effect: the first entry at 0:0.
    core::Effect* current = nullptr;
    // Entries are searched in registry order, so the first one starting at 0:0 becomes the opening
    // scene.
    for (core::Effect* effect : sequencer.entries()) {
        if (effect->start_order == 0 && effect->start_row == 0) {
            current = effect;
            break;
        }
    }
    // With no entry at 0:0 or an empty grid there are no scenes, scene_at finds nothing and every
    // seek returns without acting.
    if (!current || m_positions.empty()) return;
    m_scenes.push_back({current, 0});
    // The frame that reads step k - 1 renders up to step k, and its
    // after-present step looks at that position.
    core::Effect* next = sequencer.next_after(current);
    // The `while` lets several entries that reach their start at the same step all be recorded at
    // that step. The walk ends once next_after yields no entry.
    for (long step = 1; step < steps() && next; ++step) {
        while (next && Sequencer::reaches(*next, m_positions[static_cast<std::size_t>(step)])) {
            m_scenes.push_back({next, step});
            next = sequencer.next_after(next);
        }
    }
}

// A step outside the grid yields a default position. frame_ends compares that with its target, so
// an out-of-range step never counts as an exact hit.
io::MusicPosition GridTimeline::at(long step) const {
    if (step < 0 || step >= steps()) return {};
    return m_positions[static_cast<std::size_t>(step)];
}

// Scenes are stored in ascending step order, so the last one at or before `step` is the scene that
// step lies in. The result is null only for an empty list or a negative step, because the first
// scene starts at 0.
const SceneStart* GridTimeline::scene_at(long step) const {
    const SceneStart* found = nullptr;
    for (const SceneStart& scene : m_scenes) {
        if (scene.step <= step) found = &scene;
    }
    return found;
}

// An exact match returns that row's first step. Otherwise the result is the start of the last row
// not after `position`, or 0 when every row lies after it.
long GridTimeline::row_start(io::MusicPosition position) const {
    long found = 0;
    for (const long start : m_row_starts) {
        const io::MusicPosition here = m_positions[static_cast<std::size_t>(start)];
        if (here == position) return start;
        if (packed(here) <= packed(position)) found = start;
    }
    return found;
}

// The row holding `step` is found with upper_bound minus one. The code then moves `rows` rows,
// clamps the result between the first row and `limit`, and returns that row's first step. An empty
// grid gives 0.
long GridTimeline::rows_from(long step, int rows) const {
    if (m_row_starts.empty()) return 0;
    const auto after = std::upper_bound(m_row_starts.begin(), m_row_starts.end(), step);
    const long row = static_cast<long>(after - m_row_starts.begin()) - 1;
    const long last = static_cast<long>(m_row_starts.size()) - 1;
    // The last scene start that is a place to land: not the end marker.
    long limit = last;
    // When the last scene is the end marker, `limit` becomes the row just before the one holding
    // the marker. With row starts 0, 2, 5, 9 and the marker at step 5, lower_bound gives index 2,
    // so the limit is index 1, step 2.
    if (!m_scenes.empty() && (m_scenes.back().effect->flags & core::kEffectEndMarker)) {
        const auto end = std::lower_bound(m_row_starts.begin(), m_row_starts.end(), m_scenes.back().step);
        limit = std::max(0L, static_cast<long>(end - m_row_starts.begin()) - 1);
    }
    return m_row_starts[static_cast<std::size_t>(std::clamp(std::max(row, 0L) + rows, 0L, limit))];
}

// Returns the first scene strictly after `step`, stopping at the end marker. With none, `step`
// itself comes back and the seek replays the current place.
long GridTimeline::next_scene(long step) const {
    for (const SceneStart& scene : m_scenes) {
        if (scene.effect->flags & core::kEffectEndMarker) break;
        if (scene.step > step) return scene.step;
    }
    return step;
}

// Returns the last scene start strictly before `step`. From step 10 inside a scene starting at 8
// it goes to 8; only from step 8 itself does it reach the previous scene. When nothing is earlier
// it falls back to the first scene.
long GridTimeline::previous_scene(long step) const {
    long found = m_scenes.empty() ? 0 : m_scenes.front().step;
    for (const SceneStart& scene : m_scenes) {
        if (scene.step < step) found = scene.step;
    }
    return found;
}

// ---------------------------------------------------------------------------
// The overlay's font

struct DevMode::Font {
    // Built once in start and kept through `m_font`; a null `m_font` means the overlay draws
    // nothing.
    std::optional<gfx2d::ImageLibrary> library;
    std::optional<gfx2d::Font> font;
    std::vector<std::uint8_t> sheet;  // decoded
    int sheet_width = 0;
    // Indexed by the palette index of a sheet texel.
    std::array<bool, 256> ink{};      // sheet colours brighter than its plate: the letters
};

namespace {

// The demo's small font lives with the greetings; the mode reads the same
// settings the scene loads it by.
constexpr char kFontLibrarySetting[] = "twister_imagelib";
constexpr char kFontSetting[] = "twister_font";
constexpr char kFontLibraryDefault[] = "data/twister.zil";
constexpr char kFontDefault[] = "data/fntlower.zuf";
constexpr int kOverlayMargin = 2;
constexpr int kOverlayLineGap = 1;
// Caps on the overlay's event list: how many lines it may wrap to, and how many already-fired
// events stay in view.
constexpr int kMaxEventLines = 4;
constexpr std::size_t kFiredShown = 3;

// The fallback is used only when no cvar of that name is registered.
std::string setting_text(const char* name, const char* fallback) {
    const core::Cvar* cvar = core::cvars().find(name);
    return cvar ? cvar->text : fallback;
}

// Only ASCII letters are changed. The lowered names let cvar names be matched against scene-name
// prefixes.
std::string lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Output longer than 127 characters is cut off by snprintf's bound.
std::string format(const char* pattern, auto... values) {
    std::array<char, 128> line{};
    std::snprintf(line.data(), line.size(), pattern, values...);
    return line.data();
}

// Brightness of a palette entry, for the text and the box that read on
// whatever the scene shows.
int brightness(std::uint32_t colour) {
    // Sums the red, green and blue bytes of a 0xRRGGBB entry, giving a value from 0 to 765;
    // 0x808080 gives 384.
    return static_cast<int>((colour >> 16 & 0xFF) + (colour >> 8 & 0xFF) + (colour & 0xFF));
}

}  // namespace

// ---------------------------------------------------------------------------
// The mode

DevMode::DevMode(Sequencer& sequencer, DevSettings settings) : m_sequencer(sequencer), m_settings(std::move(settings)) {
    // The overlay starts visible only when it was asked for in captures; F1 toggles it later.
    m_overlay = m_settings.overlay_in_capture;
    // These commands are registered here, before the script and the command line run, so both can
    // use them.
    core::commands().add("dev_seek", "<order> <row>", "jump exactly to the first frame at or after order:row",
                         [this](core::CommandArgs args) {
                             if (args.size() != 3) {
                                 core::log_print("dev: usage: dev_seek <order> <row>\n");
                                 return;
                             }
                             // The target is only stored. frame_ends turns it into a step and
                             // seeks after the frame has been presented.
                             m_pending_position = io::MusicPosition{
                                 static_cast<std::uint16_t>(std::clamp(core::parse_int(args[1]), 0, 0xFFFE)),
                                 static_cast<std::uint16_t>(std::clamp(core::parse_int(args[2]), 0, 0xFFFE))};
                         });
    core::commands().add("dev_pause", nullptr, "pause or resume the demo", [this](core::CommandArgs) {
        toggle_pause();
    });
}

// Removes the paint callback so that gfx2d stops drawing through this object.
DevMode::~DevMode() { gfx2d::set_overlay({}, false); }

void DevMode::start() {
    // Built after the timeline has loaded. Each grid step matches one advance of the music by the
    // same sample count that seek uses, so step k is where the music stands after k fixed steps.
    m_grid = GridTimeline(io::position_grid(static_cast<std::size_t>(kCaptureFramesPerPicture)), m_sequencer);

    auto library = gfx2d::load_image_library(setting_text(kFontLibrarySetting, kFontLibraryDefault));
    if (library) {
        auto font = std::make_unique<Font>();
        font->library = std::move(library).value();
        auto loaded = gfx2d::load_font(setting_text(kFontSetting, kFontDefault), *font->library);
        if (loaded) {
            font->font.emplace(std::move(loaded).value());
            font->sheet = gfx2d::decode_image(font->font->sheet());
            font->sheet_width = font->font->sheet().width;
            // The plate is the sheet's first pixel; the shadow is darker
            // than it, the letters brighter.
            const auto shade = [&](std::size_t index) {
                const auto colours = font->library->palette();
                return colours[3 * index] + colours[3 * index + 1] + colours[3 * index + 2];
            };
            // An empty sheet takes index 0 as its plate.
            const std::size_t plate = font->sheet.empty() ? 0 : font->sheet.front();
            // Only indices brighter than the plate count as ink, so the plate and the darker
            // shadow are left out when letters are drawn.
            for (std::size_t i = 0; i < font->ink.size(); ++i) font->ink[i] = shade(i) > shade(plate);
            m_font = std::move(font);
        } else {
            core::log_print("dev: the overlay has no font: %s\n", loaded.error().c_str());
        }
    } else {
        core::log_print("dev: the overlay has no font: %s\n", library.error().c_str());
    }
    // The callback is registered even without a font; paint then returns at once.
    gfx2d::set_overlay([this](auto picture, auto palette) { paint(picture, palette); },
                       m_settings.overlay_in_capture);

    // A "-scene" start becomes a pending step, taken by the first frame_ends. If the effect
    // appears more than once, its last start wins.
    if (m_settings.scene) {
        for (const SceneStart& scene : m_grid.scenes()) {
            if (scene.effect == m_settings.scene) m_pending = scene.step;
        }
    }
    // The start time is recorded so that polling reloads only on a later change. If it cannot be
    // read, polling never reloads until a manual reload manages to read it.
    if (m_settings.config) {
        std::error_code error;
        m_config_time = std::filesystem::last_write_time(*m_settings.config, error);
        if (error) m_config_time.reset();
    }
}

// The first step of the row the music currently stands in.
long DevMode::current_step() const { return m_grid.row_start(io::position()); }

// The frame's cost, measured in frame_ends, therefore covers the update and the present, or the
// held present while paused.
void DevMode::frame_begins(float dt) {
    m_frame_started = Zorvel::TheWindow().CounterSeconds();
    m_dt = dt;
}

bool DevMode::present_paused() { return gfx2d::present_again(); }

// Seeking comes last, after the keys, the file poll and any dev_seek target, so the next frame
// starts from the sought state.
void DevMode::frame_ends() {
    const double now = Zorvel::TheWindow().CounterSeconds();
    m_frame_cost = now - m_frame_started;
    const core::Effect* current = m_sequencer.current();
    // The scene timer stands still while paused and restarts at 0 whenever the current scene
    // changes.
    if (!m_paused) {
        if (current != m_scene) {
            m_scene = current;
            m_scene_seconds = 0.0;
        } else {
            m_scene_seconds += m_dt;
        }
    }
    for (const DevAction action : m_keys.read(Zorvel::TheWindow(), now)) act(action);
    // The file's time is looked at no more often than every kConfigCheckSeconds, which keeps
    // filesystem calls off most frames.
    if (m_settings.config && now >= m_next_config_check) {
        m_next_config_check = now + kConfigCheckSeconds;
        std::error_code error;
        const auto time = std::filesystem::last_write_time(*m_settings.config, error);
        if (!error && m_config_time && time != *m_config_time) reload_config();
    }
    if (m_pending_position) {
        // The first step at or after the position.
        const io::MusicPosition target = *std::exchange(m_pending_position, std::nullopt);
        const long step = m_grid.row_start(target);
        // With rows 0:0, 0:2 and 0:4 at steps 0, 3 and 6, a target of 0:3 gives row_start 3. Its
        // position 0:2 is not the target, so the jump moves one row on to step 6, the first step
        // at or after 0:3.
        m_pending = m_grid.at(step) == target ? step : m_grid.rows_from(step, 1);
    }
    // At most one seek per frame. A dev_seek target overrides a key's move because it is assigned
    // later.
    if (m_pending) seek(*std::exchange(m_pending, std::nullopt));
}

void DevMode::act(DevAction action) {
    // Taken once, before acting, so every action in a frame counts from the same place.
    const long step = current_step();
    switch (action) {
        case DevAction::TogglePause: toggle_pause(); return;
        case DevAction::ToggleOverlay: m_overlay = !m_overlay; return;
        case DevAction::Reload: reload_config(); return;
        case DevAction::RowForward: m_pending = m_grid.rows_from(step, 1); return;
        case DevAction::RowBack: m_pending = m_grid.rows_from(step, -1); return;
        case DevAction::PatternForward: m_pending = m_grid.rows_from(step, kRowsPerPattern); return;
        case DevAction::PatternBack: m_pending = m_grid.rows_from(step, -kRowsPerPattern); return;
        case DevAction::NextScene: m_pending = m_grid.next_scene(step); return;
        case DevAction::PreviousScene: m_pending = m_grid.previous_scene(step); return;
        // The first scene always starts at step 0, so Home lands there, or at 0 when there are no
        // scenes.
        case DevAction::Home: m_pending = m_grid.scenes().empty() ? 0 : m_grid.scenes().front().step; return;
    }
}

void DevMode::toggle_pause() {
    m_paused = !m_paused;
    if (m_paused) {
        io::pause();
    } else {
        io::play();
    }
}

// Rebuilds the state at `step` by replaying from the start of the scene that contains it, the same
// way every time, rather than by running forward from wherever the demo stands.
void DevMode::seek(long step) {
    const SceneStart* scene = m_grid.scene_at(step);
    if (!scene) return;
    const auto samples = static_cast<std::size_t>(kCaptureFramesPerPicture);

    // The music from its start, silently, up to the scene's first frame.
    io::pause();
    io::rewind();
    // The music is advanced one step's samples per grid step; a scene at step 300 takes 300 silent
    // advances.
    for (long k = 0; k < scene->step; ++k) io::advance(samples);

    // The scene begins as on a full run's first showing: nothing kept from
    // an earlier one, the palette black and still, the pictures clear, and
    // the conversion mode a full run has there (the first 3D frame leaves
    // it at nearest).
    for (core::Effect* effect : m_sequencer.entries()) {
        // Every entry is rewound, not only the target, so nothing from an earlier showing carries
        // over.
        if (effect->rewind) effect->rewind();
    }
    m_sequencer.rebegin(scene->effect);
    gfx2d::reset_palette_state();
    gfx2d::clear_buffer(gfx2d::framebuffer(0), 0);
    gfx2d::clear_buffer(gfx2d::framebuffer(1), 0);
    bool after_3d = false;
    for (const SceneStart& earlier : m_grid.scenes()) {
        if (earlier.step < scene->step && earlier.effect->draws_3d) after_3d = true;
    }
    core::set_conversion_mode(after_3d ? core::ConversionMode::Nearest : core::ConversionMode::TowardZero);

    // Silently up to the target: what the capture and a benchmark are told
    // of is what is shown, and none of this is.
    // Paused, the target's own frame runs too, so the held picture is the
    // one a full run shows there, and playing on starts with the next.
    const long end = m_paused ? step + 1 : step;
    // The callbacks are detached for the replay and put back afterwards, so a capture hears
    // nothing of these frames.
    auto on_event = std::exchange(m_sequencer.on_event, nullptr);
    auto on_timed = std::exchange(m_sequencer.on_timed, nullptr);
    // For a scene at step 300 and a target of 310, playing replays steps 300 to 309; paused, it
    // replays one more frame so that 310 itself is shown.
    for (long k = scene->step; k < end; ++k) {
        // A full run's first frame follows the clock's reset: it is 0 long.
        const float dt = k == 0 ? 0.0f : kStepSeconds;
        (void)m_sequencer.update(dt);
        // The palette and the music advance by the same dt and samples as a shown frame, keeping
        // them in step with the scene.
        gfx2d::advance_palette(dt);
        io::advance(samples);
        m_sequencer.after_present(dt);
    }
    m_sequencer.on_event = std::move(on_event);
    m_sequencer.on_timed = std::move(on_timed);

    m_scene = m_sequencer.current();
    // The timer equals the replayed frames times the fixed step: 10 frames give 10 × kStepSeconds.
    m_scene_seconds = static_cast<double>(end - scene->step) * kStepSeconds;
    // While paused, the music stays stopped where seek paused it.
    if (!m_paused) io::play();
}

// Only "set" lines are applied; every other line is ignored. The file's time is taken before
// reading, so even a failed read stops the poll from firing again for the same change.
void DevMode::reload_config() {
    if (!m_settings.config) {
        core::log_print("dev: no configuration file to read again; start with -config PATH\n");
        return;
    }
    const std::string& path = *m_settings.config;
    std::error_code error;
    m_config_time = std::filesystem::last_write_time(path, error);
    if (error) m_config_time.reset();
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        core::log_print("config: cannot read '%s'\n", path.c_str());
        return;
    }
    std::vector<std::string> changed;
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        // Strips the carriage return from lines of files with CRLF line endings.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const core::TokenizedLine tokens = core::tokenize(line);
        if (tokens.count == 0 || tokens.tokens[0] != "set") continue;
        if (tokens.count != 3) {
            core::log_print("config: line %d: set takes a cvar and a value\n", number);
            continue;
        }
        core::Cvar* cvar = core::cvars().find(tokens.tokens[1]);
        if (!cvar) {
            core::log_print("config: line %d: no cvar is called '%.*s'\n", number,
                            static_cast<int>(tokens.tokens[1].size()), tokens.tokens[1].data());
            continue;
        }
        const std::string before = cvar->text;
        core::cvars().set(tokens.tokens[1], tokens.tokens[2]);
        // Only values that really changed are recorded, so setting a value that is already in
        // force loads no scene again.
        if (cvar->text != before) changed.push_back(lower(cvar->name));
    }
    // A scene reads its file names and builds its tables at load: a scene
    // whose settings changed is loaded again, so they all take effect.
    for (core::Effect* effect : m_sequencer.entries()) {
        // Entries without an init, and the end marker, have nothing to load again.
        if (!effect->init || (effect->flags & core::kEffectEndMarker)) continue;
        // A scene named "Twister" owns every cvar starting with "twister_", such as
        // "twister_font".
        const std::string prefix = lower(effect->name) + "_";
        const bool touched = std::any_of(changed.begin(), changed.end(),
                                         [&](const std::string& name) { return name.starts_with(prefix); });
        if (!touched) continue;
        if (effect->shutdown) effect->shutdown();
        if (!effect->init(1)) core::log_print("dev: %s could not load again; it draws black\n", effect->name);
    }
    core::log_print("config: read '%s' again (%zu settings changed)\n", path.c_str(), changed.size());
    // Seeks back to the current step so the reloaded scenes rebuild their state at the same place.
    seek(current_step());
}

// Draws a box in the palette's darkest entry at the top left of the picture, which holds one
// palette index per pixel with kScreenWidth per row. The text goes on top in the brightest entry.
void DevMode::paint(std::span<std::uint8_t> picture, std::span<const std::uint32_t, 256> palette) const {
    if (!m_overlay || !m_font) return;
    // The brightest and darkest entries of the palette in force.
    int light = 0, dark = 0;
    // The comparisons are strict, so on ties the lowest index is kept.
    for (int i = 0; i < gfx2d::kPaletteColours; ++i) {
        const int b = brightness(palette[static_cast<std::size_t>(i)]);
        if (b > brightness(palette[static_cast<std::size_t>(light)])) light = i;
        if (b < brightness(palette[static_cast<std::size_t>(dark)])) dark = i;
    }

    const gfx2d::Font& font = *m_font->font;
    std::vector<std::string> lines;
    const io::MusicPosition position = io::position();
    const core::Effect* current = m_sequencer.current();
    // For example "3:07  twister  1.25 s  paused".
    lines.push_back(format("%u:%02u  %s  %.2f s%s", position.order, position.row,
                           current ? lower(current->name).c_str() : "-", m_scene_seconds, m_paused ? "  paused" : ""));
    // The first frame after the clock reset has a dt of 0 and shows 0 fps.
    const double fps = m_dt > 0.0f ? 1.0 / m_dt : 0.0;
    lines.push_back(format("frame %.1f ms  %.0f fps", m_frame_cost * 1000.0, fps));
    if (current) {
        // A long table shows the last few fired events and what comes.
        const auto events_of = current->events;
        // Assumes fired events come first. With 10 events, 6 of them fired, `first` becomes 3: the
        // list opens with ".." and shows events 3 to 9.
        std::size_t first = 0;
        while (first < events_of.size() && events_of[first].fired) ++first;
        first = first > kFiredShown ? first - kFiredShown : 0;
        std::string events = first > 0 ? ".. " : "";
        int event_lines = 0;
        for (const core::SyncEvent& event : events_of.subspan(first)) {
            // Fired events carry a "#".
            const std::string item = format("%s%u:%02u ", event.fired ? "#" : "", event.order, event.row);
            // When an item would overflow the width inside the margins, the line so far is pushed
            // and a new one begins. The fourth overflow instead ends the current line with ".."
            // and stops, so there are at most four event lines.
            if (gfx2d::text_width(font, 0, events + item) > gfx2d::kScreenWidth - 2 * kOverlayMargin) {
                if (++event_lines == kMaxEventLines) {
                    events += "..";
                    break;
                }
                lines.push_back(events);
                events.clear();
            }
            events += item;
        }
        if (!events.empty()) lines.push_back(events);
    }

    const int line_height = font.line_height() + kOverlayLineGap;
    int widest = 0;
    for (const std::string& text : lines) widest = std::max(widest, gfx2d::text_width(font, 0, text));
    // The box is clamped to the screen, so tall text is cut off at the bottom.
    const int box_width = std::min(widest + 2 * kOverlayMargin, gfx2d::kScreenWidth);
    const int box_height = std::min(static_cast<int>(lines.size()) * line_height + 2 * kOverlayMargin,
                                    gfx2d::kScreenHeight);
    for (int y = 0; y < box_height; ++y) {
        std::fill_n(picture.begin() + y * gfx2d::kScreenWidth, box_width, static_cast<std::uint8_t>(dark));
    }
    int y = kOverlayMargin;
    for (const std::string& text : lines) {
        int x = kOverlayMargin;
        for (const char code : text) {
            const gfx2d::Glyph* glyph = font.glyph(0, code);
            // The two dots are 2 × 2 pixels each, placed around the line's middle, and the pen
            // advances 4 pixels.
            if (code == ':' && !glyph) {
                // The small font has no colon: two dots in the text's place.
                const int mid = line_height / 2;
                for (const int dy : {mid - 3, mid + 1}) {
                    for (int py = y + dy; py < y + dy + 2; ++py) {
                        for (int px = x; px < x + 2; ++px) {
                            // Only pixels inside the box are written.
                            if (px < box_width && py < box_height) picture[static_cast<std::size_t>(py * gfx2d::kScreenWidth + px)] = static_cast<std::uint8_t>(light);
                        }
                    }
                }
                x += 4;
                continue;
            }
            // A character with no glyph is skipped and the pen does not move.
            if (!glyph) continue;
            for (int gy = 0; gy < glyph->height && y + gy < box_height; ++gy) {
                for (int gx = 0; gx < glyph->width && x + gx < box_width; ++gx) {
                    const std::uint8_t texel =
                        m_font->sheet[static_cast<std::size_t>(gy * m_font->sheet_width + glyph->x + gx)];
                    if (!m_font->ink[texel]) continue;  // plate and shadow: the box shows

                    picture[static_cast<std::size_t>((y + gy) * gfx2d::kScreenWidth + x + gx)] =
                        static_cast<std::uint8_t>(light);
                }
            }
            // The pen moves by each glyph's width; there is no extra spacing between glyphs.
            x += glyph->width;
        }
        y += line_height;
    }
}

}  // namespace spine
