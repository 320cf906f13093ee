// Computer: the title. Over the scope's glass Sirel's six sync boxes light
// up one by one with the music, a mirrored trace driven by noise pulses and
// pings, the coder's head and shoulders slide in under a white flash, the
// title "SIREL" fades in, and at the end everything slides off downwards.
// Every change is started by the scene's sync events.
#include "effects/computer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "core/convert.h"
#include "core/random.h"
#include "effects/kit.h"
#include "gfx2d/blit.h"
#include "gfx2d/fade.h"
#include "gfx2d/line.h"
#include "gfx2d/pack_assets.h"
#include "gfx2d/video.h"
#include "gfx3d/noise.h"

namespace effects {

namespace computer_scene {

namespace {

// 192 colours of three bytes each; the library's colours overwrite the file's.
constexpr std::size_t kLibraryColourBytes = 576;  // colours 0 - 191 come from the library
// In the intense palette colours 1 - 78 become (63, 63, 63); in the working palette colours 79 -
// 125 become kDark.
constexpr int kIntenseFirst = 1, kIntenseLast = 78;
constexpr int kDarkFirst = 79, kDarkLast = 125;
constexpr std::uint8_t kIntenseComponent = 63;
constexpr std::array<std::uint8_t, 3> kDark{2, 3, 4};
// The noise's rows at the trace's centre, shrinking to none at its ends through the envelope.
constexpr float kNoiseHeight = 50.0f;
constexpr int kPlainColour = 255, kPingColour = 192;
// Keeps each row's shift within 0 - 7 pixels.
constexpr int kRowMask = 7;
// Column 10 maps to u = -1, 160 to 0 and 310 to +1.
constexpr float kTraceCentre = 160.0f;     // the column where u = 0
constexpr float kTraceHalfWidth = 150.0f;  // columns from the centre to u = +-1

// Three bytes per colour, both ends included; nothing checks that the range fits the palette.
void set_range(gfx2d::PaletteData& palette, int first, int last, std::array<std::uint8_t, 3> rgb) {
    for (int i = first; i <= last; ++i) std::copy(rgb.begin(), rgb.end(), palette.begin() + i * 3);
}

}  // namespace

core::Result<Images> find_images(const gfx2d::ImageLibrary& library) {
    Images images;
    // Each entry ties an image name to the field that receives its position in the library.
    const kit::WantedImage wanted[] = {
        {"logo-bg", &images.background},
        {"logo-sirel", &images.title},
        {"logo-chara-head", &images.head},
        {"logo-chara-shoulders", &images.shoulders},
        {"sync-bracket", &images.box[kBracket]},
        {"sync-error", &images.box[kError]},
        {"sync-on", &images.box[kOn]},
        {"sync-start", &images.box[kStart]},
    };
    if (auto found = kit::find_images(library, wanted); !found) return core::Error{found.error()};
    return images;
}

Palettes build_palettes(gfx2d::PaletteArray library, gfx2d::PaletteArray file) {
    Palettes p;
    std::copy(file.begin(), file.end(), p.full.begin());
    // The file goes in first so the library's first 192 colours overwrite it.
    std::copy(library.begin(), library.begin() + kLibraryColourBytes, p.full.begin());
    // Both variants start as copies of the base, each with one block changed.
    p.intense = p.full;
    set_range(p.intense, kIntenseFirst, kIntenseLast, {kIntenseComponent, kIntenseComponent, kIntenseComponent});
    p.working = p.full;
    set_range(p.working, kDarkFirst, kDarkLast, kDark);
    return p;
}

void set_exits(State& state, float title_y, float shoulders_end_y, float head_end_y) {
    const float starts[kExits] = {title_y, shoulders_end_y, head_end_y, float(kBackgroundY)};
    // The shoulders travel the head's distance: with height 200 and both end rows 10, the head
    // goes 10 -> 200 and the shoulders 10 -> 10 + 200 - 10 = 200; the background starts at -10.
    const float ends[kExits] = {float(gfx2d::kScreenHeight),
                                shoulders_end_y + float(gfx2d::kScreenHeight) - head_end_y,
                                float(gfx2d::kScreenHeight), float(gfx2d::kScreenHeight)};
    for (int k = 0; k < kExits; ++k) {
        state.exits[k] = Exit{.start = starts[k], .end = ends[k], .current = core::to_int(starts[k])};
    }
}

void update(State& s, float dt, const Tuning& t) {
    s.noise_time0 += dt * t.noise_speed0;
    s.noise_time1 += dt * t.noise_speed1;
    // Counts down by dt x pulse_speed and may overshoot below zero by one step.
    if (s.pulse_left > 0.0f) s.pulse_left -= dt * t.pulse_speed;
    if (s.leaving) {
        s.leave_time += dt;
        // m grows only while both leaving and sliding; the leave event (drop order row 34)
        // precedes the slide event (row 56).
        if (s.sliding) s.m = std::min(s.m + kit::done_share(dt, t.anim_time), 1.0f);
    }
    if (s.ping) {
        s.ping_left -= dt;
        if (s.ping_left < 0.0f) s.ping = false;
    }
    for (Exit& e : s.exits) {
        if (!e.on) continue;
        // The timer stops at hide_time, so each exit stays at its end row.
        e.timer = std::min(e.timer + dt, t.hide_time);
        const float p = kit::done_share(e.timer, t.hide_time);
        // p to the fourth power starts slowly and ends fast: at half the hide time, p = 0.5, the
        // element has gone only 6.25% of the way.
        const float w = p * p * p * p;
        e.current = core::to_int((1.0f - w) * e.start + w * e.end);
    }
}

// Linear: m 0.5 between rows 0 and 10 gives 5.
int slide_row(float m, float start, float end) { return core::to_int((1.0f - m) * start + m * end); }

int box_lift(float leave_time, int box_height) {
    const float a = std::min(leave_time, 1.0f);
    // Grows for one second, then holds: a 20-row box lifts 12 rows at 0.5 s and 24 from 1 s on.
    return core::to_int(a * float(box_height + kBoxGap));
}

int count_ping(ErrorBoxes& errors) {
    // Odd pings return -1; every second ping resets the counter and marks the next box in
    // kErrorOrder.
    if (++errors.counter < 2) return -1;
    errors.counter = 0;
    const int box = kErrorOrder[errors.order_index];
    // The index stays at the last entry, so from the sixth error on, every second ping marks box 2
    // again.
    if (errors.order_index != kBoxes - 1) ++errors.order_index;
    return box;
}

float ping_position(int random_value) {
    // The factor is about 1/32767, so f runs 0 - 1 and the position from -0.5 at 0 to +0.5 at
    // 32767.
    const float f = float(random_value) * 3.0518509e-05f;
    return (1.0f - f) * -0.5f + f * 0.5f;
}

TraceInput trace_input(const State& s, const TraceTuning& t) {
    return TraceInput{
        .rise = s.leave_time * t.intensify,
        .pulse_strength = kit::left_share(s.pulse_left, t.pulse_time),
        .ping_strength = kit::left_share(s.ping_left, t.ping_time),
        .pulse_centre = 2.0f * s.pulse_left - 2.0f,
        .ping = s.ping,
        .ping_position = s.ping_position,
        .ping_falloff = t.ping_falloff,
        .pulse_scale = t.pulse_scale,
        .ping_scale = t.ping_scale,
    };
}

// At the default intensify 10 the trace disappears after 25 seconds of leave time.
bool trace_drawn(float leave_time, float intensify) { return leave_time * intensify < kTraceGone; }

TraceSample trace_sample(int column, float noise_sum, const TraceInput& in) {
    const float u = (float(column) - kTraceCentre) / kTraceHalfWidth;
    const float envelope = 1.0f - std::fabs(u);
    // A triangle one unit wide on each side of the pulse centre; only its positive part adds
    // below.
    const float q = 1.0f - std::fabs(u - in.pulse_centre);
    // The ping's triangle is 1 / ping_falloff wide on each side: with falloff 1 at position 0, g
    // at u = 0.5 is 0.5.
    const float g = in.ping ? 1.0f - std::fabs((u - in.ping_position) * in.ping_falloff) : 0.0f;
    float value = noise_sum * envelope * kNoiseHeight;
    if (q > 0.0f) value += q * in.pulse_strength * in.pulse_scale;
    float c = 0.0f;
    if (g > 0.0f) {
        value += g * in.ping_strength * in.ping_scale;
        // c blends the colour from 255 toward 192; g = 0.5 lands about halfway.
        c = std::min(g, 1.0f);
    }
    // The rise lifts every sample equally, so after leaving the whole trace opens until clamped.
    value += in.rise;
    TraceSample sample;
    sample.y = std::clamp(core::to_int(value), 0, gfx2d::kScreenHeight - 1);
    sample.colour = core::to_int((1.0f - c) * float(kPlainColour) + c * float(kPingColour));
    return sample;
}

void glitch_rows(std::span<std::uint8_t> pixels, const std::function<int()>& random) {
    for (int r = 0; r < gfx2d::kScreenHeight; ++r) {
        const int shift = random() & kRowMask;
        std::uint8_t* row = pixels.data() + static_cast<std::size_t>(r) * gfx2d::kScreenWidth;
        // Reading shift bytes past the row's end takes the next row's first pixels, and the last
        // row takes the spare row's; this is why the span holds one extra row.
        std::memmove(row, row + shift, gfx2d::kScreenWidth);
    }
}

}  // namespace computer_scene

namespace {

namespace cs = computer_scene;

core::Cvar g_imagelib = kit::cvar("computer_imagelib", "data/computer.zil");
core::Cvar g_palette = kit::cvar("computer_palette", "data/redgrad.pal");
core::Cvar g_noise_speed0 =
    kit::cvar("computer_noise_timer_speed_scale0", "1.0f", "how much to scale delta by when adding to timer");
core::Cvar g_noise_speed1 =
    kit::cvar("computer_noise_timer_speed_scale1", "1.0f", "how much to scale delta by when adding to timer");
core::Cvar g_pulse_scale = kit::cvar("computer_pulse_scale", "100.0f", "pulse scale");
core::Cvar g_pulse_speed = kit::cvar("computer_pulse_speed", "1.0f", "pulse speed");
core::Cvar g_pulse_time = kit::cvar("computer_pulse_time", "2.0f", "pulse duration");
core::Cvar g_intensify = kit::cvar("computer_intensify_pulse_scale", "10.0f", "pulse intensify scale");
core::Cvar g_ping_time = kit::cvar("computer_ping_time", "2.0f", "ping duration");
core::Cvar g_ping_falloff = kit::cvar("computer_ping_falloff", "1.0f", "ping falloff, higher means sharper falloff");
core::Cvar g_ping_scale = kit::cvar("computer_ping_scale", "20.0f", "ping scale");
core::Cvar g_anim_time =
    kit::cvar("computer_head_shoulders_anim_time", "4.0f",
              "length of time head and shoulders take to animate into position");
core::Cvar g_title_fade_time =
    kit::cvar("computer_title_fade_time", "1.0f", "length of time the title takes to fade in");
core::Cvar g_head_start_y = kit::cvar("computer_head_start_y", "0.0f");
core::Cvar g_head_end_y = kit::cvar("computer_head_end_y", "10.0f");
core::Cvar g_shoulders_start_y = kit::cvar("computer_shoulders_start_y", "0.0f");
core::Cvar g_shoulders_end_y = kit::cvar("computer_shoulders_end_y", "10.0f");
core::Cvar g_title_y = kit::cvar("computer_title_y", "93");
core::Cvar g_hide_time = kit::cvar("computer_hide_time", "1.0f");

// In registration order.
core::Cvar* const kCvars[] = {
    &g_imagelib,       &g_palette,      &g_noise_speed0,     &g_noise_speed1, &g_pulse_scale,
    &g_pulse_speed,    &g_pulse_time,   &g_intensify,        &g_ping_time,    &g_ping_falloff,
    &g_ping_scale,     &g_anim_time,    &g_title_fade_time,  &g_head_start_y, &g_head_end_y,
    &g_shoulders_start_y, &g_shoulders_end_y, &g_title_y,    &g_hide_time,
};

// The scene's one instance, zeroed at every load.
struct Scene {
    // Empty until a load succeeds and after shutdown; draw shows black then.
    std::optional<gfx2d::ImageLibrary> library;
    cs::Images images;
    cs::Palettes palettes;
    cs::State state;
    int head_x = 0, shoulders_x = 0, title_x = 0;
    std::array<int, cs::kBoxes> box_x{};
};

Scene& scene() { static Scene instance; return instance; }

// Survive reloads: the error boxes keep counting from the program's start.
cs::ErrorBoxes& error_boxes() {
    // Kept outside Scene, so the reset in load does not restart the error count.
    static cs::ErrorBoxes errors;
    return errors;
}

// The scene's clocks, slides and flags as the load leaves them.
void rewind() {
    Scene& s = scene();
    // Defaults first, then exit rows from the cvars' current values, so changed tuning takes
    // effect at every rewind.
    s.state = cs::State{};
    cs::set_exits(s.state, g_title_y.value, g_shoulders_end_y.value, g_head_end_y.value);
}

core::Status load() {
    Scene& s = scene();
    // The whole scene is reset first, so a failed load leaves no library and draw shows black.
    s = Scene{};
    auto loaded = kit::load_library(g_imagelib.text, cs::find_images);
    if (!loaded) return core::Error{loaded.error()};
    auto file = gfx2d::load_palette(g_palette.text);
    if (!file) return core::Error{file.error()};
    // The library is stored only once both the image library and the palette file have loaded.
    s.library = std::move(loaded->library);
    s.images = loaded->images;
    s.palettes = cs::build_palettes(s.library->palette(), file.value());
    const gfx2d::ImageLibrary& lib = *s.library;
    s.head_x = gfx2d::centred_x(lib.at(s.images.head));
    s.shoulders_x = gfx2d::centred_x(lib.at(s.images.shoulders));
    s.title_x = gfx2d::centred_x(lib.at(s.images.title));
    const int box_width = lib.at(s.images.box[cs::kStart]).width;
    // Every box is placed by the start picture's width: a width of 40 gives columns 18, 62, 106,
    // 150, 194 and 238.
    for (int i = 0; i < cs::kBoxes; ++i) s.box_x[i] = i * (box_width + cs::kBoxGap) + cs::kBoxFirstX;
    rewind();
    return core::success();
}

void shutdown() { scene().library.reset(); }

void update(float dt) {
    // Tuning is rebuilt from the cvars every frame, so console changes apply at once.
    cs::update(scene().state,
               dt,
               cs::Tuning{.noise_speed0 = g_noise_speed0.value,
                          .noise_speed1 = g_noise_speed1.value,
                          .pulse_speed = g_pulse_speed.value,
                          .anim_time = g_anim_time.value,
                          .hide_time = g_hide_time.value});
}

void draw_trace(const cs::State& st, gfx2d::Screen screen) {
    const cs::TraceInput in = cs::trace_input(st, {.intensify = g_intensify.value,
                                                   .pulse_time = g_pulse_time.value,
                                                   .ping_time = g_ping_time.value,
                                                   .ping_falloff = g_ping_falloff.value,
                                                   .pulse_scale = g_pulse_scale.value,
                                                   .ping_scale = g_ping_scale.value});
    constexpr int kBottom = gfx2d::kScreenHeight - 1;
    cs::TraceSample previous;
    // 151 samples, 150 segments between them.
    for (int i = cs::kTraceFirstColumn; i <= cs::kTraceLastColumn; i += cs::kTraceStep) {
        // Two noise fields at the same column, each on its own clock, summed.
        const float noise = gfx3d::noise2(float(i), st.noise_time0) + gfx3d::noise2(float(i), st.noise_time1);
        const cs::TraceSample sample = cs::trace_sample(i, noise, in);
        // The first column only seeds previous.
        if (i != cs::kTraceFirstColumn) {
            const int x0 = i - cs::kTraceStep;
            // Mirrored around the middle: with height 200, y 0 puts both lines at row 100, y 199
            // puts the upper at row 0 and the lower at 199.
            const int up0 = (gfx2d::kScreenHeight - previous.y) >> 1, up1 = (gfx2d::kScreenHeight - sample.y) >> 1;
            const int low0 = (previous.y + gfx2d::kScreenHeight) >> 1, low1 = (sample.y + gfx2d::kScreenHeight) >> 1;
            // A segment is skipped when both its ends lie on the edge row, where the trace is
            // fully open.
            if (up0 != 0 || up1 != 0) gfx2d::draw_colour_line(x0, up0, previous.colour, i, up1, sample.colour, screen);
            if (low0 != kBottom || low1 != kBottom)
                gfx2d::draw_colour_line(x0, low0, previous.colour, i, low1, sample.colour, screen);
        }
        previous = sample;
    }
}

void draw() {
    Scene& s = scene();
    if (!s.library) return draw_black();
    const gfx2d::ImageLibrary& lib = *s.library;
    const cs::State& st = s.state;
    const gfx2d::Screen screen = gfx2d::screen(0);
    const auto& exits = st.exits;

    int row = cs::kBackgroundY;
    // Once the background slides down it uncovers rows above it, so the frame is cleared first.
    if (exits[cs::kExitBackground].on) {
        gfx2d::clear_buffer(gfx2d::framebuffer(0), 0);
        row = exits[cs::kExitBackground].current;
    }
    gfx2d::draw_image(lib.at(s.images.background), screen, 0, row);

    const gfx2d::Image& shoulders = lib.at(s.images.shoulders);
    row = exits[cs::kExitShoulders].on ? exits[cs::kExitShoulders].current
                                       : cs::slide_row(st.m, g_shoulders_start_y.value, g_shoulders_end_y.value);
    gfx2d::draw_image_keyed(shoulders, screen, s.shoulders_x, row, shoulders.key);
    const gfx2d::Image& head = lib.at(s.images.head);
    row = exits[cs::kExitHead].on ? exits[cs::kExitHead].current
                                  : cs::slide_row(st.m, g_head_start_y.value, g_head_end_y.value);
    gfx2d::draw_image_keyed(head, screen, s.head_x, row, head.key);

    // Box 0's current picture sets the lift for all six boxes.
    const int lift = cs::box_lift(st.leave_time, lib.at(s.images.box[st.boxes[0]]).height);
    for (int i = 0; i < cs::kBoxes; ++i)
        gfx2d::draw_image(lib.at(s.images.box[st.boxes[i]]), screen, s.box_x[i], cs::kBoxY - lift);

    // Drawn over the boxes and under the title.
    if (cs::trace_drawn(st.leave_time, g_intensify.value)) draw_trace(st, screen);

    if (st.title_shown) {
        const gfx2d::Image& title = lib.at(s.images.title);
        row = exits[cs::kExitTitle].on ? exits[cs::kExitTitle].current : core::to_int(g_title_y.value);
        gfx2d::draw_image_keyed(title, screen, s.title_x, row, title.key);
    }

    // Last, so the glitch shifts everything drawn, the title included.
    if (st.glitch) {
        // The glitch reads into the spare row below the picture.
        std::span<std::uint8_t> pixels(gfx2d::framebuffer(0), gfx2d::kScreenPixels + gfx2d::kScreenWidth);
        cs::glitch_rows(pixels, [] { return core::random_next(); });
    }
}

void begin() {
    Scene& s = scene();
    // Without a library nothing is scheduled and draw shows black.
    if (s.library) gfx2d::schedule_palette(s.palettes.working);
}

void random_ping() {
    cs::State& st = scene().state;
    // One random draw per ping, so each ping moves the shared random sequence on by one.
    st.ping_position = cs::ping_position(core::random_next());
    st.ping = true;
    st.ping_left = g_ping_time.value;
}

// The parameter is the box index, 0 - 5.
void box_start(int p) { scene().state.boxes[static_cast<std::size_t>(p)] = cs::kStart; }
void box_on(int p) { scene().state.boxes[static_cast<std::size_t>(p)] = cs::kOn; }

void pulse(int) {
    cs::State& st = scene().state;
    st.glitch = true;
    st.pulse_left = g_pulse_time.value;
}

void glitch_off(int) { scene().state.glitch = false; }
void leave(int) { scene().state.leaving = true; }

// Every ping event also counts toward the error boxes; the table's 35 pings mark 17 boxes per
// pass.
void ping(int) {
    random_ping();
    const int box = cs::count_ping(error_boxes());
    if (box >= 0) scene().state.boxes[static_cast<std::size_t>(box)] = cs::kError;
}

void slide(int) {
    random_ping();
    Scene& s = scene();
    s.state.sliding = true;
    s.state.m = 0.0f;
    // The slide-in restarts from m = 0 while the palette fades from working to intense over the
    // same anim time.
    gfx2d::cross_fade(g_anim_time.value, s.palettes.working, s.palettes.intense, 0);
}

void title(int) {
    Scene& s = scene();
    s.state.title_shown = true;
    // The table lists this event at rows 0 and 34 of the title order, so it runs at both.
    gfx2d::cross_fade(g_title_fade_time.value, s.palettes.intense, s.palettes.full, 0);
}

void exit_slide(int p) {
    auto& exits = scene().state.exits;
    exits[static_cast<std::size_t>(p)].on = true;
    // Starting the shoulders also starts the head, so the two leave together.
    if (p == cs::kExitShoulders) exits[cs::kExitHead].on = true;
}

constexpr std::uint16_t kBoxOrder = 2, kDropOrder = 3, kTitleOrder = 4;

core::SyncEvent at(std::uint16_t order, std::uint16_t row, std::uint16_t parameter, void (*handler)(int)) {
    // Each event starts with fired at 0.
    return {.order = order, .row = row, .fired = 0, .parameter = parameter, .handler = handler};
}

// Box events, then the drop (pulse, glitch off, pings, leave, slide), then the title and its
// exits; the leave entry at row 34 comes after the row 44 ping.
core::SyncEvent g_events[] = {
    at(kBoxOrder, 36, 0, box_start), at(kBoxOrder, 37, 1, box_start), at(kBoxOrder, 38, 2, box_start),
    at(kBoxOrder, 39, 3, box_start), at(kBoxOrder, 40, 4, box_start), at(kBoxOrder, 41, 5, box_start),
    at(kBoxOrder, 42, 0, box_on),    at(kBoxOrder, 43, 1, box_on),    at(kBoxOrder, 44, 2, box_on),
    at(kBoxOrder, 45, 3, box_on),    at(kBoxOrder, 46, 4, box_on),    at(kBoxOrder, 47, 5, box_on),
    at(kBoxOrder, 48, 1, box_start), at(kBoxOrder, 49, 1, box_on),    at(kBoxOrder, 51, 3, box_start),
    at(kBoxOrder, 52, 3, box_on),    at(kBoxOrder, 54, 2, box_start), at(kBoxOrder, 55, 2, box_on),
    at(kBoxOrder, 57, 5, box_start), at(kBoxOrder, 58, 5, box_on),
    at(kDropOrder, 0, 0, pulse),     at(kDropOrder, 4, 0, glitch_off),
    at(kDropOrder, 12, 0, ping),     at(kDropOrder, 13, 0, ping),     at(kDropOrder, 14, 0, ping),
    at(kDropOrder, 15, 0, ping),     at(kDropOrder, 16, 0, ping),     at(kDropOrder, 17, 0, ping),
    at(kDropOrder, 18, 0, ping),     at(kDropOrder, 19, 0, ping),     at(kDropOrder, 20, 0, ping),
    at(kDropOrder, 24, 0, ping),     at(kDropOrder, 25, 0, ping),     at(kDropOrder, 26, 0, ping),
    at(kDropOrder, 27, 0, ping),     at(kDropOrder, 28, 0, ping),     at(kDropOrder, 29, 0, ping),
    at(kDropOrder, 30, 0, ping),     at(kDropOrder, 31, 0, ping),     at(kDropOrder, 32, 0, ping),
    at(kDropOrder, 36, 0, ping),     at(kDropOrder, 37, 0, ping),     at(kDropOrder, 38, 0, ping),
    at(kDropOrder, 39, 0, ping),     at(kDropOrder, 40, 0, ping),     at(kDropOrder, 41, 0, ping),
    at(kDropOrder, 42, 0, ping),     at(kDropOrder, 43, 0, ping),     at(kDropOrder, 44, 0, ping),
    at(kDropOrder, 34, 0, leave),
    at(kDropOrder, 48, 0, ping),     at(kDropOrder, 49, 0, ping),     at(kDropOrder, 50, 0, ping),
    at(kDropOrder, 51, 0, ping),     at(kDropOrder, 52, 0, ping),     at(kDropOrder, 53, 0, ping),
    at(kDropOrder, 54, 0, ping),     at(kDropOrder, 55, 0, ping),
    at(kDropOrder, 56, 0, slide),
    at(kTitleOrder, 0, 0, title),    at(kTitleOrder, 34, 0, title),
    at(kTitleOrder, 51, 0, exit_slide), at(kTitleOrder, 52, 1, exit_slide), at(kTitleOrder, 53, 3, exit_slide),
};
// 20 box events, 39 drop events and 5 title events.
static_assert(std::size(g_events) == 64, "the title has 64 sync events");

// The shared init that kit::init builds from this uses the effect, its cvars in this order, and
// load.
const kit::Setup kSetup{.effect = &computer, .cvars = kCvars, .load = load};

}  // namespace

core::Effect computer{
    .name = "Computer",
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
