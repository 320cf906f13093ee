// RoomSirel: the flat again, Sirel awake: the reel spins, the CRT scrolls
// its hex dump, the alarm lamp and the error panel blink, the city glows
// through the window and the coder keeps typing. It fades in from black.
#include "effects/room_sirel.h"

#include <optional>

#include "core/convert.h"
#include "effects/kit.h"
#include "gfx2d/blit.h"
#include "gfx2d/fade.h"
#include "gfx2d/video.h"

namespace effects {

namespace room_sirel_scene {

core::Result<Images> find_images(const gfx2d::ImageLibrary& library) {
    Images images;
    const auto wanted = room_model::wanted_images(images);
    if (auto found = kit::find_images(library, wanted); !found) return core::Error{found.error()};
    if (auto held = kit::holds_images(library, kImagesNeeded); !held) return core::Error{held.error()};
    return images;
}

void advance(Chara& chara, float dt, float step) {
    chara.timer -= dt;
    if (chara.timer > 0.0f) return;
    chara.timer = step;
    if (++chara.frame == chara.end) chara.frame = chara.loop_start;
}

}  // namespace room_sirel_scene

namespace {

using room_sirel_scene::Images;

core::Cvar g_imagelib = kit::cvar("roomsirel_imagelib", "data/roomsirl.zil");
core::Cvar g_fade_time = kit::cvar("roomsirel_fade_time", "1.0f");
core::Cvar g_anim_time = kit::cvar("roomsirel_anim_time", "0.125f");
core::Cvar* const kCvars[] = {&g_imagelib, &g_fade_time, &g_anim_time};

// The scene's one instance: its library, where its images sit, its clocks.
// The coder types at Room's pace; the city sits at Credits' row.
struct Scene {
    std::optional<gfx2d::ImageLibrary> library;
    Images images;
    std::uint8_t chara_key = 0;
    room_model::Animation machines;
    room_sirel_scene::Chara chara;
};

Scene& scene() { static Scene instance; return instance; }

// The machines' and the coder's clocks and frames as the load leaves them.
void rewind() {
    Scene& s = scene();
    s.machines = room_model::Animation{};
    s.chara = room_sirel_scene::Chara{.timer = room_model::coder_frame_time.value};
}

core::Status load() {
    Scene& s = scene();
    auto loaded = kit::load_library(g_imagelib.text, room_sirel_scene::find_images);
    if (!loaded) return core::Error{loaded.error()};
    // The coder's transparent colour is his base frame's top-left pixel.
    auto key = gfx2d::corner_key(loaded->library, room_sirel_scene::kCharaFirst);
    if (!key) return core::Error{key.error()};
    s.library = std::move(loaded->library);
    s.images = loaded->images;
    s.chara_key = key.value();
    rewind();
    return core::success();
}

void shutdown() { scene().library.reset(); }

void update(float dt) {
    Scene& s = scene();
    if (!s.library) return;
    // The machines run the flat's clocks; the scene never sets them exploding.
    room_model::advance(s.machines, dt, g_anim_time.value);
    room_sirel_scene::advance(s.chara, dt, room_model::coder_frame_time.value);
}

void draw() {
    const Scene& s = scene();
    if (!s.library) return draw_black();
    const gfx2d::ImageLibrary& lib = *s.library;
    const Images& im = s.images;
    const gfx2d::Screen screen = gfx2d::screen(0);
    gfx2d::draw_image(lib.at(im.city), screen, 0, core::to_int(room_model::city_row.value));
    room_model::draw_room_and_machines(lib, im, s.machines, screen);
    gfx2d::draw_image_keyed(lib.at(room_sirel_scene::kCharaFirst + s.chara.frame), screen, room_model::kCharaX,
                            room_model::kCharaY, s.chara_key);
}

void begin() {
    gfx2d::set_black();
    Scene& s = scene();
    if (s.library) gfx2d::fade_from_black(g_fade_time.value, s.library->palette());
}

const kit::Setup kSetup{.effect = &room_sirel, .cvars = kCvars, .load = load};

}  // namespace

core::Effect room_sirel{
    .name = "RoomSirel",
    .init = kit::init<kSetup>,
    .shutdown = shutdown,
    .update = update,
    .draw = draw,
    .begin = begin,
    .rewind = rewind,
    .draws_3d = false,
};

}  // namespace effects
