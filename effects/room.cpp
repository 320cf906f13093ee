// Room: the flat at night. The room fades in over the lit city from a black
// silhouette, the city's lights blink, the CRT and the small monitor run
// their loops, the coder turns to his keyboard and types, and a close-up of
// his hands cuts in and out on the beat.
#include "effects/room.h"

#include <optional>
#include <string_view>
#include <vector>

#include "core/convert.h"
#include "core/random.h"
#include "effects/kit.h"
#include "effects/room_model.h"
#include "gfx2d/blit.h"
#include "gfx2d/fade.h"
#include "gfx2d/pack_assets.h"
#include "gfx2d/video.h"

namespace effects {

namespace room_scene {

namespace {

constexpr float kRandomScale = 3.0518509e-05f;  // 1 / 32767: a draw to [0, 1]

constexpr std::string_view kCityName = "room-city-64c";
constexpr std::string_view kRoomName = "room-128c-320x200-crop";
constexpr std::string_view kLightsNames[2] = {"room-city-b01-320x200-crop", "room-city-b02-320x200-crop"};

// Counts down; on running out re-arms to the full step and reports it.
bool runs_out(float& timer, float dt, float step) {
    timer -= dt;
    if (timer > 0.0f) return false;
    timer = step;
    return true;
}

}  // namespace

core::Result<Images> find_images(const gfx2d::ImageLibrary& room) {
    Images images;
    const kit::WantedImage wanted[] = {{kCityName, &images.city},
                                       {kRoomName, &images.room},
                                       {kLightsNames[0], &images.lights[0]},
                                       {kLightsNames[1], &images.lights[1]}};
    if (auto found = kit::find_images(room, wanted); !found) return core::Error{found.error()};
    if (auto held = kit::holds_images(room, kRoomImages); !held) return core::Error{held.error()};
    return images;
}

core::Status check_typing(const gfx2d::ImageLibrary& typing) { return kit::holds_images(typing, kTypingImages); }

gfx2d::PaletteData silhouette(std::span<const std::uint8_t, gfx2d::kPaletteBytes> room_palette) {
    gfx2d::PaletteData out{};
    std::copy_n(room_palette.begin(), kSilhouetteKeep, out.begin());
    return out;
}

State initial_state(const Timing& timing) {
    State s;
    s.lights_timer = timing.lights_min;
    s.scr01_timer = timing.scr01;
    s.scr02_timer = timing.scr02;
    s.chara_timer = timing.chara;
    return s;
}

void advance(State& s, float dt, const Timing& t, int (*random)()) {
    // The lights go off, come back as the other variant, go off again.
    s.lights_timer -= dt;
    if (s.lights_timer <= 0.0f) {
        const float f = float(random()) * kRandomScale;
        s.lights_timer = (1.0f - f) * t.lights_min + f * t.lights_max;
        s.lights_on = !s.lights_on;
        if (s.lights_on) s.lights_index ^= 1;
    }
    if (runs_out(s.scr01_timer, dt, t.scr01) && ++s.scr01_frame == kScr01Frames) s.scr01_frame = 0;
    if (s.phase == Phase::CharaLoop && runs_out(s.scr02_timer, dt, t.scr02) && ++s.scr02_frame == kScr02Frames) {
        s.scr02_frame = 0;
    }
    if (s.phase == Phase::CharaIntro || s.phase == Phase::CharaLoop) {
        bool wrapped = false;
        if (runs_out(s.chara_timer, dt, t.chara) && ++s.chara_frame == s.chara_end) {
            s.chara_frame = s.chara_loop_start;
            wrapped = true;
        }
        // The intro played through: the coder settles into his typing loop.
        if (wrapped && s.phase == Phase::CharaIntro) {
            s.phase = Phase::CharaLoop;
            s.chara_end = kCharaEnd;
            s.chara_frame = kCharaLoopStart;
            s.chara_loop_start = kCharaLoopStart;
            return;
        }
    }
    if (s.phase == Phase::TypingIntro || s.phase == Phase::TypingLoop) {
        if (runs_out(s.typing_timer, dt, t.typing)) {
            ++s.typing_frame;
            if (s.typing_frame == kTypingLoopStart) {
                s.phase = Phase::TypingLoop;
            } else if (s.typing_frame == kTypingLoopEnd) {
                s.typing_frame = kTypingLoopStart;
            }
        }
    }
}

void start_chara_intro(State& s) {
    s.phase = Phase::CharaIntro;
    s.chara_loop_start = 1;
    s.chara_end = kCharaLoopStart;
}

void start_typing(State& s, const Timing& t) {
    s.phase = Phase::TypingIntro;
    s.typing_timer = t.typing;
}

void return_to_room(State& s) { s.phase = Phase::CharaLoop; }

}  // namespace room_scene

namespace {

using room_scene::Phase;

constexpr int kScr01X = 35, kScr01Y = 91;
constexpr int kScr02X = 78, kScr02Y = 104;
constexpr int kEventOrder = 2;
constexpr int kFadeRow = 0, kCharaRow = 8, kTypingRow = 14, kReturnRow = 24;

core::Cvar g_imagelib = kit::cvar("room_imagelib", "data/room.zil", "image library name");
core::Cvar g_fade_time = kit::cvar("room_fade_time", "4.0f", "time to fade in the room from silhouette");
core::Cvar g_scr01_time = kit::cvar("room_scr01_frame_time", "0.1f", "time for each scr01 frame");
core::Cvar g_scr02_time = kit::cvar("room_scr02_frame_time", "0.1f", "time for each scr02 frame");
core::Cvar g_chara_time = kit::cvar("room_chara_frame_time", "0.1f", "time for each chara frame");
core::Cvar g_typing_lib = kit::cvar("room_typingImageLib", "data/typing.zil", "typing image library name");
core::Cvar g_typing_time = kit::cvar("room_typing_frame_time", "0.1f", "time for each typing frame");
core::Cvar* const kCvars[] = {&g_imagelib,   &g_fade_time,  &g_scr01_time, &g_scr02_time,
                              &g_chara_time, &g_typing_lib, &g_typing_time};

// The scene's one instance: its libraries, the composed background, the
// palettes its events install, and its clocks.
struct Scene {
    std::optional<gfx2d::ImageLibrary> room;
    std::optional<gfx2d::ImageLibrary> typing;
    room_scene::Images images;
    std::uint8_t chara_key = 0;
    gfx2d::PaletteData silhouette{};
    std::vector<std::uint8_t> background;
    room_scene::State state;
};

Scene& scene() { static Scene instance; return instance; }

// The city lights blink at Credits' pace.
room_scene::Timing timing() {
    return {g_scr01_time.value,           g_scr02_time.value,
            g_chara_time.value,           g_typing_time.value,
            room_model::light_toggle_min.value, room_model::light_toggle_max.value};
}

// The city sits at Credits' row.
int city_y() { return core::to_int(room_model::city_row.value); }

// The scene's clocks, frames and flags as the load leaves them.
void rewind() { scene().state = room_scene::initial_state(timing()); }

core::Status load() {
    Scene& s = scene();
    auto room = kit::load_library(g_imagelib.text, room_scene::find_images);
    if (!room) return core::Error{room.error()};
    const gfx2d::Image& room_image = room->library.at(room->images.room);
    auto key = gfx2d::image_pixel(room_image, room_scene::kKeyProbeX, room_scene::kKeyProbeY);
    if (!key) return core::Error{room->library.file_name() + ": " + key.error()};
    auto chara_key = gfx2d::corner_key(room->library, room_scene::kCharaFirst);
    if (!chara_key) return core::Error{chara_key.error()};
    auto typing = gfx2d::load_image_library(g_typing_lib.text);
    if (!typing) return core::Error{typing.error()};
    if (auto held = room_scene::check_typing(typing.value()); !held) return core::Error{held.error()};

    s.room = std::move(room->library);
    s.typing = std::move(typing).value();
    s.images = room->images;
    s.chara_key = chara_key.value();
    s.silhouette = room_scene::silhouette(s.room->palette());
    rewind();

    // The backdrop right-aligned at the city's row, the room over it with
    // its window left open; cleared first so nothing stale shows beside a
    // narrow backdrop.
    s.background.assign(gfx2d::kScreenPixels, 0);
    const gfx2d::Screen buffer(s.background.data(), gfx2d::kScreenPixels);
    const gfx2d::Image& city = s.room->at(s.images.city);
    gfx2d::draw_image(city, buffer, gfx2d::kScreenWidth - city.width, city_y());
    gfx2d::draw_image_keyed(s.room->at(s.images.room), buffer, 0, 0, key.value());
    return core::success();
}

void shutdown() {
    Scene& s = scene();
    s.room.reset();
    s.typing.reset();
    s.background = {};
}

void update(float dt) {
    if (!scene().room) return;
    room_scene::advance(scene().state, dt, timing(), core::random_next);
}

void draw() {
    const Scene& s = scene();
    if (!s.room) return draw_black();
    const gfx2d::Screen screen = gfx2d::screen(0);
    const room_scene::State& st = s.state;
    if (st.phase == Phase::TypingIntro || st.phase == Phase::TypingLoop) {
        gfx2d::draw_image(s.typing->at(static_cast<std::size_t>(st.typing_frame)), screen, 0, 0);
        return;
    }
    gfx2d::copy_screen(s.background.data(), screen.data());
    if (st.lights_on) {
        const gfx2d::Image& lights = s.room->at(s.images.lights[st.lights_index]);
        gfx2d::draw_image_keyed(lights, screen, 0, city_y(), lights.key);
    }
    const gfx2d::ImageLibrary& lib = *s.room;
    gfx2d::draw_image(lib.at(std::size_t(room_scene::kScr01First + st.scr01_frame)), screen, kScr01X, kScr01Y);
    gfx2d::draw_image(lib.at(std::size_t(room_scene::kScr02First + st.scr02_frame)), screen, kScr02X, kScr02Y);
    gfx2d::draw_image_keyed(lib.at(std::size_t(room_scene::kCharaFirst + st.chara_frame)), screen,
                            room_model::kCharaX, room_model::kCharaY, s.chara_key);
}

// Order 2, row 0: the room's colours rise out of the silhouette.
void fade_in(int) {
    Scene& s = scene();
    if (s.room) gfx2d::cross_fade_from_colour_0(g_fade_time.value, s.silhouette, s.room->palette());
}

// Row 8: the coder turns to his keyboard.
void chara_intro(int) {
    Scene& s = scene();
    if (s.room) gfx2d::schedule_palette(s.room->palette());
    room_scene::start_chara_intro(s.state);
}

// Row 14: cut to his hands on the keys.
void typing(int) {
    Scene& s = scene();
    if (s.typing) gfx2d::schedule_palette(s.typing->palette());
    room_scene::start_typing(s.state, timing());
}

// Row 24: back to the room.
void back_to_room(int) {
    Scene& s = scene();
    if (s.room) gfx2d::schedule_palette(s.room->palette());
    room_scene::return_to_room(s.state);
}

core::SyncEvent g_events[] = {
    {.order = kEventOrder, .row = kFadeRow, .fired = 0, .parameter = 0, .handler = fade_in},
    {.order = kEventOrder, .row = kCharaRow, .fired = 0, .parameter = 0, .handler = chara_intro},
    {.order = kEventOrder, .row = kTypingRow, .fired = 0, .parameter = 0, .handler = typing},
    {.order = kEventOrder, .row = kReturnRow, .fired = 0, .parameter = 0, .handler = back_to_room},
};

const kit::Setup kSetup{.effect = &room, .cvars = kCvars, .load = load};

}  // namespace

namespace room_model {
const core::Cvar& coder_frame_time = g_chara_time;
}  // namespace room_model

core::Effect room{
    .name = "Room",
    .init = kit::init<kSetup>,
    .shutdown = shutdown,
    .update = update,
    .draw = draw,
    .rewind = rewind,
    .events = g_events,
    .draws_3d = false,
};

}  // namespace effects
