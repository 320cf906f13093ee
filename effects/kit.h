// The scene kit: what every scene uses to register its cvars, load its data,
// fail in one line and find its images. A new scene is written like this
// (see effects/final.cpp for a short real one):
//
//     #include "effects/kit.h"
//
//     namespace effects {
//     namespace my_scene {  // the pure parts, open to tests, declared in effects/my_scene.h:
//     core::Result<Images> find_images(const gfx2d::ImageLibrary& library);
//     void advance(State&, float dt, ...);
//     }  // namespace my_scene
//
//     namespace {
//     // Cvars: one record each, from {name, default text, description};
//     // the value is the text's leading number, as "set" would make it.
//     core::Cvar g_imagelib = kit::cvar("my_imagelib", "data/my.zil");
//     core::Cvar g_speed = kit::cvar("my_speed", "1.0f", "how fast it turns");
//     // Registered in this order at phase 0 (the console lists them so).
//     core::Cvar* const kCvars[] = {&g_imagelib, &g_speed};
//
//     struct Scene { std::optional<gfx2d::ImageLibrary> library; Images images; ... };
//     Scene& scene() { static Scene instance; return instance; }
//
//     // Phase 1: load everything or return the first error, which reads
//     // "<file>: <problem>"; the kit prefixes the scene's name and logs it.
//     core::Status load() {
//         Scene& s = scene();
//         auto loaded = kit::load_library(g_imagelib.text, my_scene::find_images);
//         if (!loaded) return core::Error{loaded.error()};
//         ...
//         s.library = std::move(loaded->library);
//         s.images = loaded->images;
//         return core::success();
//     }
//     void shutdown() { scene().library.reset(); }  // also runs when load fails
//
//     const kit::Setup kSetup{.effect = &my_effect, .cvars = kCvars, .load = load};
//     }  // namespace
//
//     core::Effect my_effect{
//         .name = "MyScene",
//         .init = kit::init<kSetup>,
//         .shutdown = shutdown,
//         .update = update,
//         .draw = draw,          // draw_black() while nothing is loaded
//         .begin = begin,
//         .events = g_events,
//         .draws_3d = true,      // when it draws with gfx3d
//     };
//     }  // namespace effects
//
// Conventions every scene keeps:
// - A slot with nothing to do is left out (it stays nullptr): the sequencer
//   skips empty update, afterPresent, draw and begin slots alike.
// - A scene never includes another scene's header. What two scenes share
//   lives in a model beside them (effects/room_model.h for the flat), and a
//   cvar one scene reads from another goes through the handle its owner
//   exports there, never a lookup by name.
// - Small drawing helpers (centring an image, the key colour of an image's
//   top-left pixel) are in gfx2d/blit.h beside the blitters.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/cvars.h"            // core::Cvar
#include "core/effect.h"           // core::Effect
#include "core/result.h"           // core::Status
#include "effects/effects.h"       // the descriptors, draw_black
#include "gfx2d/image_library.h"   // gfx2d::ImageLibrary
#include "gfx2d/pack_assets.h"     // load_image_library

namespace effects::kit {

// ---------------------------------------------------------------------------
// Cvars

// A cvar record from its name, its default text and its description (or
// none); its value is the default text's leading number.
core::Cvar cvar(const char* name, std::string_view text, const char* description = nullptr);

// ---------------------------------------------------------------------------
// Images

// One image a scene draws: its name in the library, where its position goes,
// and how many images it starts (an animation's frames follow their base).
struct WantedImage {
    std::string_view name;
    std::size_t* slot = nullptr;
    int frames = 1;
};

// Finds every wanted image in order and writes its position into its slot.
// Fails at the first one missing or too short for its frames, with
// "<file>: no image \"<name>\"" or "<file>: \"<name>\" needs <n> frames but
// the library ends after <m>".
core::Status find_images(const gfx2d::ImageLibrary& library, std::span<const WantedImage> wanted);

// Checks that the library holds at least `needed` images, for scenes that
// take frames by position. Fails with "<file>: holds <n> images, needs <m>".
core::Status holds_images(const gfx2d::ImageLibrary& library, std::size_t needed);

// A scene's image library with the positions of the images it draws.
template <typename Images>
struct LoadedLibrary {
    gfx2d::ImageLibrary library;
    Images images;
};

// Loads the image library `name` from the pack and finds the scene's images
// in it with `find`, a function of the library that returns a core::Result
// (the scene's find_images). The first failure is the result, its message
// unchanged: the library's own, else the find's. A library comes back only
// with its images found.
template <typename Find>
auto load_library(std::string_view name, Find&& find) {
    using Found = std::invoke_result_t<Find&, const gfx2d::ImageLibrary&>;
    using Images = std::remove_cvref_t<decltype(std::declval<Found&>().value())>;
    using Loaded = core::Result<LoadedLibrary<Images>>;
    auto library = gfx2d::load_image_library(name);
    if (!library) return Loaded{core::Error{library.error()}};
    auto images = find(std::as_const(library.value()));
    if (!images) return Loaded{core::Error{images.error()}};
    return Loaded{LoadedLibrary<Images>{std::move(library).value(), std::move(images).value()}};
}

// ---------------------------------------------------------------------------
// Timed changes

// A change whose length is a setting (a slide, a pulse, a scene's whole
// run). A length of zero or below, or NaN, makes it instant: complete on the
// next update, as a palette fade of such a length is. Dividing by the length
// instead would give infinities and NaN, and a negative length would run the
// change backwards.

// The share of a change of `length` seconds done after `elapsed` seconds:
// 1 for an instant change.
inline float done_share(float elapsed, float length) { return length > 0.0f ? elapsed / length : 1.0f; }

// The share of a change of `length` seconds still to come with `left`
// seconds remaining: 0 for an instant change, which is already over.
inline float left_share(float left, float length) { return length > 0.0f ? left / length : 0.0f; }

// ---------------------------------------------------------------------------
// Registering and loading

// What the shared init needs to know about a scene.
struct Setup {
    // The scene's descriptor: its name, in lower case, starts the failure
    // line, and its shutdown clears what a failed load left behind.
    const core::Effect* effect = nullptr;
    // The scene's cvars in registration order.
    std::span<core::Cvar* const> cvars;
    // Loads the scene's data; the first error it meets is its result.
    core::Status (*load)() = nullptr;
};

// The descriptor's init for `setup`. Phase 0 registers the cvars and
// succeeds; phase 1 loads. A failed load logs "<scene>: <message>" once,
// shuts the scene down and returns 0; success returns 1.
int run_init(const Setup& setup, int phase);

template <const Setup& setup>
int init(int phase) {
    return run_init(setup, phase);
}

}  // namespace effects::kit
