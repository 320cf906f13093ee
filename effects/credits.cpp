// Credits: the group's logo on black, then the night city with blinking
// lights and the coder at the window, while the credits are typed over it:
// each heading glitching into shape, each name flickering letter by letter.
#include "effects/credits.h"

#include <optional>
#include <string>

#include "core/convert.h"
#include "core/random.h"
#include "effects/kit.h"
#include "effects/room_model.h"
#include "gfx2d/blit.h"
#include "gfx2d/fade.h"
#include "gfx2d/font.h"
#include "gfx2d/pack_assets.h"
#include "gfx2d/video.h"

namespace effects {

namespace credits_scene {

// Each heading is padded with two spaces on both sides. Only the first `name_count` names are
// read; the empty strings fill the fixed three-name array.
const std::array<Credit, kItemCount> kCredits = {{
    {"  CODE  ", 2, {"tarnvel", "quibbet", ""}},
    {"  DESIGN  ", 2, {"lodekin", "tarnvel", ""}},
    {"  MUSIC  ", 1, {"quibbet", "", ""}},
    {"  GRAPHICS  ", 2, {"mirsa", "lodekin", ""}},
}};

namespace {

// A fresh draw of the shared generator as a share of its range, 0 .. 1.
constexpr float kRandomScale = 3.0518509e-05f;

float random_share() { return float(core::random_next()) * kRandomScale; }

// Gives the x that centres a text of `width` pixels on the 320-pixel screen. For example, width
// 100 gives (320 − 100) >> 1 = 110.
std::int16_t centred(int width) { return static_cast<std::int16_t>((kScreenWidth - width) >> 1); }

// Counts a clock down by dt; when it runs out it is refilled and reports it.
bool runs_out(float& timer, float dt, float period) {
    // A timer at exactly 0 counts as run out. Any overshoot is dropped on refill, so a call fires
    // at most once even when `dt` exceeds `period`. For example, timer 0.3 with dt 0.5 goes to
    // −0.2, fires, and is refilled to the full period.
    timer -= dt;
    if (timer > 0) return false;
    timer = period;
    return true;
}

// On each heading tick, every character already reached loses one map number until it reaches map
// 0, then one more character is reached. With last_map 3, character 0 is reached on tick 1, drops
// to map 2 on tick 2 and reaches 0 on tick 4. The count stops at the heading's length, but the map
// numbers keep falling after that.
void heading_step(State& s, Item& item, float dt, float period) {
    if (!runs_out(s.heading_timer, dt, period)) return;
    for (int i = 0; i < s.count; ++i) {
        if (item.maps[std::size_t(i)] > 0) --item.maps[std::size_t(i)];
    }
    // The count never passes the working copy's length, and that length is at most 15, so `maps`
    // (16 entries) is never indexed out of range. Heading out blanks each character as it is
    // reached; start_mode has already blanked character 0.
    if (std::size_t(s.count) < item.heading.size()) {
        if (s.mode == Mode::HeadingOut) item.heading[std::size_t(s.count)] = ' ';
        ++s.count;
    }
}

// Types or erases the current name one letter at a time. Each letter flickers through random
// characters for one letter period, then settles.
void letter_step(State& s, Item& item, float dt, const Periods& periods) {
    // kNoSlot means every name of the item is done, so there is nothing left to step.
    if (s.slot == kNoSlot) return;
    NameSlot& slot = item.slots[std::size_t(s.slot)];
    const auto at = std::size_t(s.letter);
    if (at >= slot.text.size()) {  // an empty name: nothing to type, the names are done
        s.slot = kNoSlot;
        s.name_number = item.name_count;
        return;
    }
    s.letter_timer -= dt;
    if (s.letter_timer > 0) {
        // The flicker runs on its own faster clock while the letter clock is still counting, so
        // one letter shows several random characters before it settles.
        if (runs_out(s.flicker_timer, dt, periods.flicker)) {
            const int n = int(kFlickerCharacters.size());
            // The share is at most 1, so the product never exceeds n − 1, the last index of the
            // flicker characters.
            const int index = core::to_int(random_share() * float(n - 1));
            slot.text[at] = kFlickerCharacters[std::size_t(index)];
        }
        return;
    }
    s.letter_timer = periods.letter;
    // Typing settles the letter on the table's character and erasing settles it on a space. `at`
    // is below the working copy's length, which never exceeds the source's, so `source[at]` is in
    // range.
    slot.text[at] = s.mode == Mode::NamesIn ? slot.source[at] : ' ';
    if (at + 1 < slot.text.size()) {
        ++s.letter;
        return;
    }
    s.letter = 0;
    // After a name's last letter, the next slot starts at letter 0. After the last slot,
    // `name_number` jumps to `name_count` so draw shows every name in full.
    if (s.slot + 1 < item.name_count) {
        ++s.slot;
        ++s.name_number;
    } else {
        s.slot = kNoSlot;
        s.name_number = item.name_count;
    }
}

}  // namespace

// Heading and name widths are measured on the full table text even when the working copy is cut to
// its capacity. Slots past `name_count` stay empty.
Items build_items(const std::array<Credit, kItemCount>& credits, const TextWidth& heading_width,
                  const TextWidth& name_width, int last_map) {
    Items items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Credit& credit = credits[i];
        Item& item = items[i];
        item.heading_source = credit.heading;
        item.heading = std::string(credit.heading.substr(0, kHeadingCapacity));
        item.heading_x = centred(heading_width(credit.heading));
        // Every heading starts fully glitched, at the highest map number, so heading in has the
        // whole way down to map 0 to step.
        item.maps.fill(static_cast<std::uint8_t>(last_map));
        item.name_count = credit.name_count;
        for (int n = 0; n < credit.name_count; ++n) {
            NameSlot& slot = item.slots[std::size_t(n)];
            slot.source = credit.names[std::size_t(n)];
            slot.text = std::string(slot.source.substr(0, kNameCapacity));
            slot.x = centred(name_width(slot.source));
        }
    }
    return items;
}

// The silhouette needs 11 consecutive frames, 0 through kLastSilhouetteFrame. kit::find_images
// writes each found position through the pointers in `wanted`, and its error is passed on
// unchanged.
core::Result<Images> find_images(const gfx2d::ImageLibrary& library) {
    Images images;
    const kit::WantedImage wanted[] = {
        {"room-city-64c", &images.city},
        {"room-silhouette1", &images.silhouette, kLastSilhouetteFrame + 1},
        {"room-city-b01", &images.lights_a},
        {"room-city-b02", &images.lights_b},
    };
    if (auto found = kit::find_images(library, wanted); !found) return core::Error{found.error()};
    return images;
}

// The lights' first wait is the shortest toggle period. Everything else, including `on`, keeps its
// default, so nothing updates until scene_in switches the scene on.
State initial_state(const Periods& periods) {
    State s;
    s.city_timer = periods.city;
    s.lights_timer = periods.light_min;
    s.silhouette_timer = periods.silhouette;
    s.heading_timer = periods.heading;
    s.letter_timer = periods.letter;
    s.flicker_timer = periods.flicker;
    return s;
}

// Only the text clocks restart here, so the city, the lights and the silhouette carry on across
// modes. Heading in does not reset the map numbers; it relies on build_items having left them at
// last_map.
void start_mode(State& s, Items& items, Mode mode, int item, const Periods& periods, int last_map) {
    s.mode = mode;
    s.item = item;
    s.count = 0;
    s.name_number = 0;
    s.letter = 0;
    s.slot = 0;
    s.heading_timer = periods.heading;
    s.letter_timer = periods.letter;
    s.flicker_timer = periods.flicker;
    if (mode == Mode::HeadingOut) {
        Item& it = items[std::size_t(item)];
        it.maps.fill(static_cast<std::uint8_t>(last_map));
        // Blanking character 0 at once makes the first heading-out tick rewrite a space that is
        // already there.
        if (!it.heading.empty()) it.heading[0] = ' ';
    }
}

void update(State& s, Items& items, float dt, const Periods& periods, int city_width) {
    // Until scene_in switches the scene on, no clock runs.
    if (!s.on) return;
    s.lights_timer -= dt;
    if (s.lights_timer <= 0) {
        const float f = random_share();
        // The next toggle time is a random mix of the two bounds. For example, min 1, max 3 and
        // share 0.25 give 1.5 seconds.
        s.lights_timer = (1 - f) * periods.light_min + f * periods.light_max;
        s.lights_on = !s.lights_on;
        // The variant flips each time the lights come back on, so successive blinks alternate
        // between the two light images.
        if (s.lights_on) s.lights_variant ^= 1;
    }
    // runs_out is evaluated first, so the city clock keeps refilling after the scroll stops. The
    // city moves left one pixel per period until its right edge meets the screen's. A 400-pixel
    // city stops at x = −80; a city narrower than the screen never moves.
    if (runs_out(s.city_timer, dt, periods.city) && s.city_x > kScreenWidth - city_width) --s.city_x;
    if (runs_out(s.silhouette_timer, dt, periods.silhouette) && s.silhouette_frame < kLastSilhouetteFrame) {
        ++s.silhouette_frame;
    }
    Item& item = items[std::size_t(s.item)];
    switch (s.mode) {
        case Mode::HeadingIn:
        case Mode::HeadingOut: heading_step(s, item, dt, periods.heading); break;
        case Mode::NamesIn:
        case Mode::NamesOut: letter_step(s, item, dt, periods); break;
        case Mode::None: break;
    }
}

}  // namespace credits_scene

namespace {

using credits_scene::Images;
using credits_scene::Item;
using credits_scene::Mode;

// The top of the heading line; the names are stacked below it.
constexpr int kTextY = 130;
constexpr int kNameGap = 8;  // between the heading's line and the first name

core::Cvar g_imagelib = kit::cvar("credits_imagelib", "data/credits.zil", "image library name");
core::Cvar g_logo_imagelib = kit::cvar("credits_zulogo_imagelib", "data/zulogo.zil", "zulogo image library name");
core::Cvar g_font_upper = kit::cvar("credits_fontupperlib", "data/fntupper.zuf", "uppercase font library name");
core::Cvar g_font_lower = kit::cvar("credits_fontlowerlib", "data/fntlower.zuf", "lowercase font library name");
core::Cvar g_city_y = kit::cvar("credits_city_y", "20", "y offset for city");
core::Cvar g_city_move =
    kit::cvar("credits_city_move_time", "1.0f", "time after which the city will scroll by 1 pixel");
core::Cvar g_light_min =
    kit::cvar("credits_light_toggle_time_min", "1.0f", "min time after which the blinky lights toggle");
core::Cvar g_light_max =
    kit::cvar("credits_light_toggle_time_max", "1.0f", "max time after which the blinky lights toggle");
core::Cvar g_title_char = kit::cvar("credits_title_char_anim_time", "5.0f", "time between title characters");
core::Cvar g_silhouette_move =
    kit::cvar("credits_silhouette_move_time", "4.0f", "time after which the silhouette will scroll by 1 pixel");
core::Cvar g_silhouette_offset = kit::cvar("credits_silhoutte_start_offset", "1.0", "initial offset for silhouette");
core::Cvar g_name_anim =
    kit::cvar("credits_name_anim_time", "1.0f", "length of time each name character animates for");
core::Cvar g_name_random =
    kit::cvar("credits_name_anim_random_time", "0.1f", "time after which the character randomises");
core::Cvar g_logo_fade = kit::cvar("credits_zulogo_fade_time", "4.0f", "time to fade in the zulogo");
core::Cvar g_scene_fade = kit::cvar("credits_scene_fade_time", "4.0f", "time to fade in the main scene");
core::Cvar* const kCvars[] = {&g_imagelib,   &g_logo_imagelib, &g_font_upper,        &g_font_lower,
                              &g_city_y,     &g_city_move,     &g_light_min,         &g_light_max,
                              &g_title_char, &g_silhouette_move, &g_silhouette_offset, &g_name_anim,
                              &g_name_random, &g_logo_fade,    &g_scene_fade};

// Built fresh on every call, so a cvar changed at run time takes effect on the next frame.
credits_scene::Periods periods() {
    return {.light_min = g_light_min.value, .light_max = g_light_max.value, .city = g_city_move.value,
            .silhouette = g_silhouette_move.value, .heading = g_title_char.value, .letter = g_name_anim.value,
            .flicker = g_name_random.value};
}

// The scene's one instance: its libraries and fonts, the items and clocks.
struct Scene {
    // Holds the scene's images and the glyphs the two fonts look into.
    std::optional<gfx2d::ImageLibrary> library;
    // The logo has its own library and palette, used only before the scene fades in.
    std::optional<gfx2d::ImageLibrary> logo;
    std::optional<gfx2d::Font> upper;
    std::optional<gfx2d::Font> lower;
    Images images;
    credits_scene::Items items;
    credits_scene::State state;
    int last_map = 0;
};

// A function-local static, built on first use and kept for the rest of the run.
Scene& scene() { static Scene instance; return instance; }

// load fills the libraries before the fonts, so a failed font load leaves this false even though
// the libraries are set.
bool loaded() {
    const Scene& s = scene();
    return s.library && s.logo && s.upper && s.lower;
}

// The items, typed and shown as far as a showing took them, and the
// scene's clocks, as the load leaves them.
void rewind() {
    Scene& s = scene();
    // The widths need both fonts, so before a successful load this does nothing. Rebuilding puts
    // back the table text and the highest map numbers, and resetting the state switches the scene
    // off again.
    if (!s.upper || !s.lower) return;
    s.items = credits_scene::build_items(
        credits_scene::kCredits, [&](std::string_view t) { return gfx2d::text_width(*s.upper, 0, t); },
        [&](std::string_view t) { return gfx2d::text_width(*s.lower, 0, t); }, s.last_map);
    s.state = credits_scene::initial_state(periods());
}

// Each check is made before anything moves into the scene, so a failed library or logo load leaves
// the scene as it was. The logo's corner key is checked here so that logo_in can take it without a
// check.
core::Status load() {
    Scene& s = scene();
    auto loaded = kit::load_library(g_imagelib.text, credits_scene::find_images);
    if (!loaded) return core::Error{loaded.error()};
    auto logo = gfx2d::load_image_library(g_logo_imagelib.text);
    if (!logo) return core::Error{logo.error()};
    if (logo.value().count() == 0) return core::Error{logo.value().file_name() + ": no logo image"};
    if (auto key = gfx2d::corner_key(logo.value(), 0); !key) return core::Error{key.error()};
    s.library = std::move(loaded->library);
    s.logo = std::move(logo).value();
    s.images = loaded->images;
    // The fonts keep views into the scene library, which now stays put.
    auto upper = gfx2d::load_font(g_font_upper.text, *s.library);
    if (!upper) return core::Error{upper.error()};
    auto lower = gfx2d::load_font(g_font_lower.text, *s.library);
    if (!lower) return core::Error{lower.error()};
    s.upper = std::move(upper).value();
    s.lower = std::move(lower).value();
    // The highest map number of the heading font. A font with one map gives 0, and the headings
    // then appear without glitching.
    s.last_map = int(s.upper->map_count()) - 1;
    rewind();
    return core::success();
}

void shutdown() {
    Scene& s = scene();
    // Fonts first: they look into the scene library.
    s.upper.reset();
    s.lower.reset();
    s.library.reset();
    s.logo.reset();
}

void update(float dt) {
    Scene& s = scene();
    if (!loaded()) return;
    // The city's width bounds how far it may scroll.
    credits_scene::update(s.state, s.items, dt, periods(), s.library->at(s.images.city).width);
}

// Heading characters 0 .. count - 1, each in its own map, the pen advancing
// by the width of the table's character in that map (mode 3) or of the
// character drawn (mode 1); the rest of the heading in map 0 when asked.
void draw_heading(const Item& item, int count, bool table_widths, bool rest, gfx2d::Screen screen) {
    const gfx2d::Font& font = *scene().upper;
    int pen = item.heading_x;
    for (std::size_t i = 0; i < item.heading.size(); ++i) {
        // Characters past the count are drawn only when `rest` asks for them, and always in map 0.
        const bool stepped = int(i) < count;
        if (!stepped && !rest) break;
        const int map = stepped ? item.maps[i] : 0;
        int glyph_pen = pen;
        // draw_glyph moves `glyph_pen` on by what it drew; mode 1 takes that as the next pen.
        gfx2d::draw_glyph(font, item.heading[i], map, screen, glyph_pen, kTextY);
        // Table widths keep each character's place fixed while it turns into a space, so the
        // letters still standing do not slide left.
        pen = table_widths ? pen + gfx2d::glyph_width(font, map, item.heading_source[i]) : glyph_pen;
    }
}

void draw() {
    Scene& s = scene();
    if (!loaded() || !s.state.on) return;
    const gfx2d::ImageLibrary& lib = *s.library;
    const credits_scene::State& st = s.state;
    const gfx2d::Screen screen = gfx2d::screen(0);
    const int city_y = core::to_int(g_city_y.value);
    // The light images are drawn keyed at the city's own position, so they scroll with it.
    gfx2d::draw_image(lib.at(s.images.city), screen, st.city_x, city_y);
    if (st.lights_on) {
        const gfx2d::Image& lights = lib.at(st.lights_variant == 0 ? s.images.lights_a : s.images.lights_b);
        gfx2d::draw_image_keyed(lights, screen, st.city_x, city_y, lights.key);
    }
    const gfx2d::Image& first = lib.at(s.images.silhouette);
    // Every silhouette frame is drawn with the first frame's key, at the top-left corner.
    gfx2d::draw_image_keyed(lib.at(s.images.silhouette + std::size_t(st.silhouette_frame)), screen, 0, 0, first.key);

    const Item& item = s.items[std::size_t(st.item)];
    const gfx2d::Font& lower = *s.lower;
    // Names start one heading line plus a gap below the heading, one name-font line apart.
    const int name_y = kTextY + s.upper->line_height() + kNameGap;
    const int line = lower.line_height();
    auto name_row = [&](int n) { return name_y + n * line; };
    switch (st.mode) {
        case Mode::None: break;
        case Mode::HeadingIn: draw_heading(item, st.count, false, false, screen); break;
        case Mode::NamesIn: {
            gfx2d::draw_text(item.heading_x, kTextY, *s.upper, item.heading, 0, screen);
            // Finished names are drawn in full. The name being typed shows letters 0 through
            // `letter`, the last of them possibly still flickering.
            for (int n = 0; n < st.name_number && n < item.name_count; ++n) {
                const auto& slot = item.slots[std::size_t(n)];
                gfx2d::draw_text(slot.x, name_row(n), lower, slot.text, 0, screen);
            }
            if (st.slot != credits_scene::kNoSlot) {
                const auto& slot = item.slots[std::size_t(st.slot)];
                gfx2d::draw_text(slot.x, name_row(st.slot), lower,
                                 std::string_view(slot.text).substr(0, std::size_t(st.letter) + 1), 0, screen);
            }
            break;
        }
        case Mode::HeadingOut:
            // The names typed in NamesIn stay whole while the heading erases.
            draw_heading(item, st.count, true, true, screen);
            for (int n = 0; n < item.name_count; ++n) {
                const auto& slot = item.slots[std::size_t(n)];
                gfx2d::draw_text(slot.x, name_row(n), lower, slot.text, 0, screen);
            }
            break;
        case Mode::NamesOut: {
            // Names before the current slot are already erased and are not drawn. Once the slot is
            // kNoSlot, no text remains to draw.
            if (st.slot == credits_scene::kNoSlot) break;
            const auto& current = item.slots[std::size_t(st.slot)];
            int pen = current.x;
            for (std::size_t i = 0; i < current.text.size(); ++i) {
                int glyph_pen = pen;
                gfx2d::draw_glyph(lower, current.text[i], 0, screen, glyph_pen, name_row(st.slot));
                // Advancing by the table character's width keeps erased letters' spaces as wide as
                // the letters were.
                pen += gfx2d::glyph_width(lower, 0, current.source[i]);
            }
            for (int n = st.slot + 1; n < item.name_count; ++n) {
                const auto& slot = item.slots[std::size_t(n)];
                gfx2d::draw_text(slot.x, name_row(n), lower, slot.text, 0, screen);
            }
            break;
        }
    }
}

void begin() {
    // Starts on a black palette and a cleared frame, so nothing shows before logo_in fades in.
    gfx2d::set_black();
    gfx2d::clear_buffer(gfx2d::framebuffer(0), 0);
}

void logo_in(int) {
    Scene& s = scene();
    if (!loaded()) return;
    // Fades up to the logo's palette and draws the logo centred, keyed with its corner colour.
    gfx2d::fade_from_black(g_logo_fade.value, s.logo->palette());
    const gfx2d::Image& logo = s.logo->at(0);
    const std::uint8_t key = gfx2d::corner_key(logo).value();  // checked at load
    gfx2d::draw_image_keyed(logo, gfx2d::screen(0), gfx2d::centred_x(logo), gfx2d::centred_y(logo), key);
}

void logo_out(int) {
    Scene& s = scene();
    if (loaded()) gfx2d::fade_to_black(g_logo_fade.value, s.logo->palette(), 0);
}

void scene_in(int) {
    Scene& s = scene();
    if (!loaded()) return;
    gfx2d::fade_from_black(g_scene_fade.value, s.library->palette());
    // Switching the scene on lets update run its clocks and draw paint the city.
    s.state.on = true;
}

void start(Mode mode, int item) {
    Scene& s = scene();
    // Requests before load or for an item outside 0 .. 3 are ignored.
    if (!loaded() || item < 0 || item >= credits_scene::kItemCount) return;
    credits_scene::start_mode(s.state, s.items, mode, item, periods(), s.last_map);
}

void heading_in(int item) { start(Mode::HeadingIn, item); }
void names_in(int item) { start(Mode::NamesIn, item); }
void heading_out(int item) { start(Mode::HeadingOut, item); }
void names_out(int item) { start(Mode::NamesOut, item); }

// Events fire by order and row, with `parameter` as the item. Item 0 runs in order 0 after the
// scene fades in. Items 1 to 3 run in order 1, twenty rows apart, each as heading in, names in
// seven rows later, heading out, then names out.
core::SyncEvent g_events[] = {
    {.order = 0, .row = 12, .fired = 0, .parameter = 0, .handler = logo_in},
    {.order = 0, .row = 30, .fired = 0, .parameter = 0, .handler = logo_out},
    {.order = 0, .row = 40, .fired = 0, .parameter = 0, .handler = scene_in},
    {.order = 0, .row = 48, .fired = 0, .parameter = 0, .handler = heading_in},
    {.order = 0, .row = 55, .fired = 0, .parameter = 0, .handler = names_in},
    {.order = 0, .row = 60, .fired = 0, .parameter = 0, .handler = heading_out},
    {.order = 0, .row = 62, .fired = 0, .parameter = 0, .handler = names_out},
    {.order = 1, .row = 4, .fired = 0, .parameter = 1, .handler = heading_in},
    {.order = 1, .row = 11, .fired = 0, .parameter = 1, .handler = names_in},
    {.order = 1, .row = 16, .fired = 0, .parameter = 1, .handler = heading_out},
    {.order = 1, .row = 18, .fired = 0, .parameter = 1, .handler = names_out},
    {.order = 1, .row = 24, .fired = 0, .parameter = 2, .handler = heading_in},
    {.order = 1, .row = 31, .fired = 0, .parameter = 2, .handler = names_in},
    {.order = 1, .row = 36, .fired = 0, .parameter = 2, .handler = heading_out},
    {.order = 1, .row = 38, .fired = 0, .parameter = 2, .handler = names_out},
    {.order = 1, .row = 44, .fired = 0, .parameter = 3, .handler = heading_in},
    {.order = 1, .row = 51, .fired = 0, .parameter = 3, .handler = names_in},
    {.order = 1, .row = 56, .fired = 0, .parameter = 3, .handler = heading_out},
    {.order = 1, .row = 58, .fired = 0, .parameter = 3, .handler = names_out},
};

// Ties the effect, its cvars and load together for kit::init.
const kit::Setup kSetup{.effect = &credits, .cvars = kCvars, .load = load};

}  // namespace

namespace room_model {
// These names refer to the credits' own cvars, so any change through them changes the values this
// scene reads too.
const core::Cvar& city_row = g_city_y;
const core::Cvar& light_toggle_min = g_light_min;
const core::Cvar& light_toggle_max = g_light_max;
}  // namespace room_model

// The rewind hook rebuilds the items and resets the clocks, which heading in needs before it can
// run on an item again.
core::Effect credits{
    .name = "Credits",
    .init = kit::init<kSetup>,
    .shutdown = shutdown,
    .update = update,
    .draw = draw,
    .begin = begin,
    .rewind = rewind,
    .events = g_events,
    .draws_3d = false,
};

}  // namespace effects
