// RoomSirel: the flat again, Sirel awake: the reel spins, the CRT scrolls
// its hex dump, the alarm lamp and the error panel blink, the city glows
// through the window and the coder keeps typing. It fades in from black.
#include "effects/room_sirel.h"

#include <optional>
#include <string>
#include <string_view>

#include "core/convert.h"
#include "core/cvars.h"
#include "core/log.h"
#include "effects/effects.h"
#include "effects/explode.h"
#include "gfx2d/blit.h"
#include "gfx2d/fade.h"
#include "gfx2d/pack_assets.h"
#include "gfx2d/video.h"

namespace effects {

namespace room_sirel_scene {

namespace {

struct Wanted {
    std::string_view name;
    std::size_t Images::*slot;
    int frames;
};
constexpr Wanted kWanted[] = {
    {"room-sirel", &Images::room, 1},
    {"room-sirel-error", &Images::error, 1},
    {"room-sirel-hex-01", &Images::hex, explode_scene::kHexFrames},
    {"room-sirel-lite", &Images::lite, 1},
    {"room-sirel-spin-01", &Images::spin, explode_scene::kSpinFrames},
    {"room-city-64c", &Images::city, 1},
};

}  // namespace

core::Result<Images> find_images(const gfx2d::ImageLibrary& library) {
    Images images;
    for (const Wanted& wanted : kWanted) {
        auto index = library.index_of(wanted.name, wanted.frames);
        if (!index) return core::Error{index.error()};
        images.*wanted.slot = index.value();
    }
    if (library.count() < kImagesNeeded) {
        return core::Error{library.file_name() + ": holds " + std::to_string(library.count()) + " images, needs " +
                           std::to_string(kImagesNeeded)};
    }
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

constexpr float kCityYDefault = 20.0f;
constexpr float kCharaTimeDefault = 0.1f;

core::Cvar g_imagelib{"roomsirel_imagelib", nullptr, 0.0f, "data/roomsirl.zil"};
core::Cvar g_fade_time{"roomsirel_fade_time", nullptr, 1.0f, "1.0f"};
core::Cvar g_anim_time{"roomsirel_anim_time", nullptr, 0.125f, "0.125f"};

// The scene's one instance: its library, where its images sit, its clocks,
// and the two cvars it borrows (Room's coder pacing, Credits' city row).
struct Scene {
    std::optional<gfx2d::ImageLibrary> library;
    Images images;
    std::uint8_t chara_key = 0;
    explode_scene::Animation machines;
    room_sirel_scene::Chara chara;
    const core::Cvar* chara_time = nullptr;
    const core::Cvar* city_y = nullptr;
};

Scene& scene() {
    static Scene instance;
    return instance;
}

float chara_time() {
    const core::Cvar* cvar = scene().chara_time;
    return cvar ? cvar->value : kCharaTimeDefault;
}

bool load() {
    Scene& s = scene();
    s.chara_time = core::cvars().find("room_chara_frame_time");
    s.city_y = core::cvars().find("credits_city_y");
    auto library = gfx2d::load_image_library(g_imagelib.text);
    if (!library.ok()) {
        core::log_print("roomsirel: %s\n", library.error().c_str());
        return false;
    }
    auto images = room_sirel_scene::find_images(library.value());
    if (!images.ok()) {
        core::log_print("roomsirel: %s\n", images.error().c_str());
        return false;
    }
    // The coder's transparent colour is his base frame's top-left pixel.
    auto key = gfx2d::image_pixel(library.value().at(room_sirel_scene::kCharaFirst), 0, 0);
    if (!key.ok()) {
        core::log_print("roomsirel: %s: %s\n", library->file_name().c_str(), key.error().c_str());
        return false;
    }
    s.library = std::move(library).value();
    s.images = images.value();
    s.chara_key = key.value();
    s.machines = explode_scene::Animation{};
    s.chara = room_sirel_scene::Chara{.timer = chara_time()};
    return true;
}

int init(int phase) {
    if (phase == 0) {
        for (core::Cvar* cvar : {&g_imagelib, &g_fade_time, &g_anim_time}) core::cvars().add(*cvar);
        return 1;
    }
    return load() ? 1 : 0;
}

void shutdown() { scene().library.reset(); }

void update(float dt) {
    Scene& s = scene();
    if (!s.library) return;
    // The machines run Explode's clocks; the scene never sets them exploding.
    explode_scene::advance(s.machines, dt, g_anim_time.value);
    room_sirel_scene::advance(s.chara, dt, chara_time());
}

void draw() {
    const Scene& s = scene();
    if (!s.library) return draw_black();
    const gfx2d::ImageLibrary& lib = *s.library;
    const Images& im = s.images;
    const explode_scene::Animation& a = s.machines;
    const gfx2d::Screen screen = gfx2d::screen(0);
    auto frame = [&](std::size_t base, std::int32_t n) -> const gfx2d::Image& {
        return lib.at(base + static_cast<std::size_t>(n));
    };
    const float city_y = s.city_y ? s.city_y->value : kCityYDefault;
    gfx2d::draw_image(lib.at(im.city), screen, 0, core::to_int(city_y));
    explode_scene::draw_room_and_machines(lib, {im.room, im.spin, im.hex, im.lite, im.error}, a, screen);
    gfx2d::draw_image_keyed(frame(room_sirel_scene::kCharaFirst, s.chara.frame), screen, explode_scene::kCharaX,
                            explode_scene::kCharaY, s.chara_key);
}

void begin() {
    gfx2d::set_black();
    Scene& s = scene();
    if (s.library) gfx2d::fade_from_black(g_fade_time.value, s.library->palette());
}

}  // namespace

core::Effect room_sirel{
    .name = "RoomSirel",
    .init = init,
    .shutdown = shutdown,
    .update = update,
    .afterPresent = [](float) {},
    .draw = draw,
    .begin = begin,
    .draws_3d = false,
};

}  // namespace effects
