// Twister: the greetings. Over stars that scroll up without end a spaceman
// sinks and sways, a six-sided textured column twists down the screen in
// slices on every third row, and on each event the next greeting steps
// down the right edge. Everything is worked out afresh each frame from a
// few phases.
#include "effects/twister.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "core/convert.h"
#include "core/float_maths.h"
#include "effects/kit.h"
#include "gfx2d/blit.h"
#include "gfx2d/fade.h"
#include "gfx2d/font.h"
#include "gfx2d/pack_assets.h"
#include "gfx2d/video.h"

namespace effects {

namespace twister_scene {

namespace {

// A greeting ends at each ';'; split_greets drops any text after the last one.
constexpr char kGreetEnd = ';';
constexpr float kPi = std::numbers::pi_v<float>;

// The sync rows: the first greeting on order 14 row 51, then one every
// four rows through orders 15 and 16.
constexpr std::uint16_t kFirstOrder = 14, kFirstRow51 = 51;
// Order 15 fires on rows 4, 8, ... 60 and order 16 on rows 0, 4, ... 56: fifteen rows each, four
// apart, from the first row listed here.
constexpr std::uint16_t kStepOrders[] = {15, 16};
constexpr std::uint16_t kStepFirstRow[] = {4, 0};
constexpr std::uint16_t kStepRows = 4;
constexpr int kRowsPerStepOrder = 15;

// The intro's smoothstep and the phases' rates per unit of q = P x dt.
constexpr float kTwistRate = 2.0f, kWaveRate = 40.0f, kSwayRate = 1.0f, kWobbleRate = 1.0f;
constexpr int kScreenRows = gfx2d::kScreenHeight;

// The spaceman sways 50 pixels either side, a little ahead of the twister.
constexpr float kSpacemanSway = 50.0f;
// A third of the twister's per-slice sway step, applied per pixel of the spaceman's height, so his
// sway phase runs with his sinking.
constexpr float kSpacemanSwayPerRow = 0.02f / 3.0f;
// He starts one and a half of his heights above the screen: an image 80 high starts at y = -120.
constexpr float kSpacemanStartHeights = -1.5f;

// The column: radius 115 +- 15 (scaled by 1 / cos(pi / 4)) breathing along
// its length, swaying 50 pixels about the screen's centre.
constexpr float kWaveStep = 2.0f * kPi * 0.005f;
constexpr float kRadiusBase = 115.0f, kRadiusWave = 15.0f;
constexpr float kCentreShift = 50.0f;
constexpr int kCentreX = gfx2d::kScreenWidth / 2;
constexpr float kSwayPerRow = 0.02f, kTwistPerRow = 0.03f, kWavePerRow = 1.5f;

// Zero and negatives fail; 64 passes since 64 & 63 is 0. draw_slice relies on this, masking
// texture rows and columns with side - 1.
bool power_of_two(int n) { return n > 0 && (n & (n - 1)) == 0; }

}  // namespace

// Each piece ends at a ';' and the search resumes one past it: "a;b;c" gives {"a", "b"}, ";;"
// gives two empty strings, and text with no ';' gives none.
std::vector<std::string> split_greets(std::string_view text) {
    std::vector<std::string> greets;
    std::size_t start = 0;
    for (std::size_t end = text.find(kGreetEnd); end != std::string_view::npos; end = text.find(kGreetEnd, start)) {
        greets.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return greets;
}

// Cvar values are clamped into ±kGreetLimit before they become screen coordinates.
int greet_coordinate(float value) { return core::to_int_clamped(value, -kGreetLimit, kGreetLimit); }

// Right-aligns a greeting, x_offset pixels from the right edge: width 100 with offset 32 gives 320
// - 32 - 100 = 188, then clamped to int16.
std::int16_t greet_x(int width, float x_offset) {
    const int x = gfx2d::kScreenWidth - greet_coordinate(x_offset) - width;
    return static_cast<std::int16_t>(std::clamp<int>(x, INT16_MIN, INT16_MAX));
}

// The number rises before the move, and y wraps only after passing max: with start 50, spacing 16
// and max 180, y runs 66, 82, ... 178, then 194 > 180 sends it back to 50.
void next_greet(GreetCursor& cursor, const GreetRows& rows) {
    ++cursor.number;
    cursor.y = std::clamp(cursor.y + greet_coordinate(rows.spacing), -kGreetLimit, kGreetLimit);
    if (cursor.y > greet_coordinate(rows.max)) cursor.y = greet_coordinate(rows.start);
}

// Fills 1 + 2 x 15 = 31 rows: the first greeting's row, then each step order's fifteen rows in
// turn.
std::array<EventRow, kEventCount> event_rows() {
    std::array<EventRow, kEventCount> rows{};
    std::size_t n = 0;
    rows[n++] = {kFirstOrder, kFirstRow51};
    for (std::size_t o = 0; o < std::size(kStepOrders); ++o) {
        for (int k = 0; k < kRowsPerStepOrder; ++k) {
            rows[n++] = {kStepOrders[o], static_cast<std::uint16_t>(kStepFirstRow[o] + k * kStepRows)};
        }
    }
    return rows;
}

// Centred across the screen (the shift halves the spare width) and above the top by
// kSpacemanStartHeights heights.
State start_state(int spaceman_width, int spaceman_height) {
    State state;
    state.spaceman_x = float((gfx2d::kScreenWidth - spaceman_width) >> 1);
    state.spaceman_y = kSpacemanStartHeights * float(spaceman_height);
    return state;
}

void advance(State& s, float dt, const Speeds& speeds, int spaceman_width) {
    // The twister grows down the screen along a smoothstep; P stays at the
    // first value past 1.
    if (s.progress < 1.0f) {
        const float eased = s.progress * s.progress * (3.0f - 2.0f * s.progress);
        s.shown_rows = std::min(core::to_int(float(kScreenRows) * eased), kScreenRows);
        s.progress += dt * speeds.intro;
    } else {
        s.shown_rows = kScreenRows;
    }
    // All four phases move by progress x dt, so they speed up through the intro and keep the rate
    // of the last progress value reached, which is 1 or a little over.
    const float q = s.progress * dt;
    s.twist += kTwistRate * q;
    s.wave += kWaveRate * q;
    s.sway += kSwayRate * q;
    s.wobble += kWobbleRate * q;

    // The offset falls as time passes and is wrapped by one add or subtract per frame into 0 ..
    // kBackgroundRows.
    s.background -= dt * speeds.drop;
    if (s.background >= kBackgroundRows) s.background -= kBackgroundRows;
    if (s.background < 0.0f) s.background += kBackgroundRows;

    s.spaceman_y += dt * speeds.spaceman;
    // x is recomputed each frame from the centred position, not accumulated, so it swings 50
    // pixels either side of the centre.
    s.spaceman_x = float((gfx2d::kScreenWidth - spaceman_width) >> 1) +
                   kSpacemanSway * core::sine(s.sway + s.spaceman_y * kSpacemanSwayPerRow);
}

// Rotates the star picture by o rows: o = 50 puts space rows 150-199 at screen rows 0-49 and rows
// 0-149 below them; as the offset falls, the stars move up.
void draw_background(const gfx2d::Image& space, float offset, gfx2d::Screen screen) {
    const int o = std::clamp(core::to_int(offset), 0, kScreenRows);
    const std::size_t row_bytes = gfx2d::kScreenWidth;
    const auto rows = [&](int first) { return space.data.subspan(std::size_t(first) * row_bytes); };
    std::copy_n(rows(kScreenRows - o).begin(), std::size_t(o) * row_bytes, screen.begin());
    std::copy_n(rows(0).begin(), std::size_t(kScreenRows - o) * row_bytes,
                screen.begin() + std::ptrdiff_t(std::size_t(o) * row_bytes));
}

// Each of the six faces spans a sixth of a turn from angle a; its edges are projected as sine x
// radius + shift about the centre, and only faces whose left edge lies left of their right edge
// are kept. With a = 0, radius 100 and shift 0, faces 0 (160 to 247) and 5 (73 to 160) survive,
// while faces 1 and 4 collapse to zero width and faces 2 and 3 run backwards, so two slices come
// back.
int row_slices(float a, float radius, float shift, std::array<Slice, kFaces>& out) {
    int count = 0;
    for (int i = 0; i < kFaces; ++i) {
        const float from = float(i) * kPi / 3.0f + a;
        const float to = float((i + 1) % kFaces) * kPi / 3.0f + a;
        const int e = core::to_int(core::sine(from) * radius + shift) + kCentreX;
        const int f = core::to_int(core::sine(to) * radius + shift) + kCentreX;
        if (e < f) out[static_cast<std::size_t>(count++)] = {e, f};
    }
    return count;
}

// The texture row repeats every texture.height rows. The whole texture width is stretched over the
// face: a face 87 wide with a 64-wide texture samples column 43 x 64 / 87 ≈ 31.6 at its 43rd
// pixel.
void draw_slice(const gfx2d::Image& texture, int row, Slice slice, gfx2d::Screen screen) {
    const int len = slice.right - slice.left;
    if (len <= 0 || row < 0 || row >= kScreenRows) return;
    const int w = texture.width;
    const auto source = texture.data.subspan(std::size_t(row & (texture.height - 1)) * std::size_t(w), std::size_t(w));
    const auto line = screen.subspan(std::size_t(row) * gfx2d::kScreenWidth, gfx2d::kScreenWidth);
    // The edges stay well inside the screen for every phase; the clamp only
    // guards the buffer, the texture keeps its place along the face.
    const int first = std::max(slice.left, 0), last = std::min(slice.right, gfx2d::kScreenWidth);
    for (int x = first; x < last; ++x) {
        const int t = x - slice.left;
        const int column = core::to_int(float(t) * float(w) / float(len)) & (w - 1);
        line[std::size_t(x)] = source[std::size_t(column)];
    }
}

// root_two is 1 / cos(pi / 4) ≈ 1.414, so the radius swings between 70.7 and 91.9.
void draw_twister(const gfx2d::Image& texture, const State& state, gfx2d::Screen screen) {
    const float root_two = 1.0f / core::cosine(kPi / 4.0f);
    float a = state.twist, b = state.wave, c = state.sway;
    const float wobble = core::sine(state.wobble);
    std::array<Slice, kFaces> slices;
    // Each drawn row advances sway steadily, but twist and wave only by sine(wobble) times their
    // rate: while that sine is near 0, the column hardly twists along its length.
    for (int r = kFirstRow; r < state.shown_rows; r += kRowStep) {
        const float s = core::sine(kWaveStep * (float(r) + b));
        const float radius = 0.5f * root_two * (kRadiusBase + kRadiusWave * s);
        const float shift = kCentreShift * core::sine(c);
        const int count = row_slices(a, radius, shift, slices);
        for (int i = 0; i < count; ++i) draw_slice(texture, r, slices[std::size_t(i)], screen);
        c += kSwayPerRow;
        a += kTwistPerRow * wobble;
        b += kWavePerRow * wobble;
    }
}

// The face texture is image 0 by position; the other two images are found by name.
core::Result<Images> find_images(const gfx2d::ImageLibrary& library) {
    const std::string& file = library.file_name();
    if (library.count() == 0) return core::Error{file + ": no face texture (image 0)"};
    const gfx2d::Image& texture = library.at(0);
    if (texture.run_length() || !power_of_two(texture.width) || !power_of_two(texture.height)) {
        return core::Error{file + ": face texture \"" + std::string(texture.name) +
                           "\" must be plain with power-of-two sides"};
    }
    Images images;
    const gfx2d::Image* space = library.find("space");
    if (!space) return core::Error{file + ": no image \"space\""};
    if (space->run_length() || space->width != gfx2d::kScreenWidth || space->height != gfx2d::kScreenHeight) {
        return core::Error{file + ": \"space\" must be plain and 320 x 200"};
    }
    const gfx2d::Image* spaceman = library.find("space-falling");
    if (!spaceman) return core::Error{file + ": no image \"space-falling\""};
    // find returns a pointer into the library's image array, so its distance from the first image
    // is its index.
    const gfx2d::Image* first = library.images().data();
    images.space = static_cast<std::size_t>(space - first);
    images.spaceman = static_cast<std::size_t>(spaceman - first);
    return images;
}

}  // namespace twister_scene

namespace {

using twister_scene::Greet;
using twister_scene::GreetCursor;
using twister_scene::Images;
using twister_scene::State;

constexpr float kWhiteFadeSeconds = 0.5f;

core::Cvar g_imagelib = kit::cvar("twister_imagelib", "data/twister.zil");
core::Cvar g_intro_speed_scale = kit::cvar("twister_intro_speed_scale", "1.5f");
// Empty by default, which yields no greetings.
core::Cvar g_greets = kit::cvar("twister_greets", "");
core::Cvar g_font = kit::cvar("twister_font", "data/fntlower.zuf", "lowercase font library name");
core::Cvar g_greet_x_offset = kit::cvar("twister_greet_x_offset", "32", "x offset from right edge of screen");
core::Cvar g_greet_start_y = kit::cvar("twister_greet_start_y", "50", "start y position for greets");
core::Cvar g_greet_spacing_y = kit::cvar("twister_greet_spacing_y", "16", "space between greets");
core::Cvar g_greet_max_y = kit::cvar("twister_greet_max_y", "180", "max y position for greets");
core::Cvar g_drop_speed = kit::cvar("twister_drop_speed", "100", "speed of background drop");
core::Cvar g_spaceman_drop_speed = kit::cvar("twister_spaceman_drop_speed", "10", "speed of spaceman drop");
core::Cvar* const kCvars[] = {&g_imagelib,       &g_intro_speed_scale, &g_greets,          &g_font,
                              &g_greet_x_offset, &g_greet_start_y,     &g_greet_spacing_y, &g_greet_max_y,
                              &g_drop_speed,     &g_spaceman_drop_speed};

// The scene's one instance: its library and font, where its images sit,
// the greetings, and everything that moves. The greeting cursor's number
// lives for the whole run: a load does not reset it.
struct Scene {
    std::optional<gfx2d::ImageLibrary> library;
    std::optional<gfx2d::Font> font;
    // Transparent colour of the font's sheet, read from its corner at load.
    std::uint8_t font_key = 0;
    Images images;
    std::vector<Greet> greets;
    GreetCursor cursor;
    State state;
};

Scene& scene() { static Scene instance; return instance; }

// Greeting widths and x positions are fixed here, so a changed font or x offset takes effect only
// at the next load.
core::Status load() {
    Scene& s = scene();
    auto loaded = kit::load_library(g_imagelib.text, twister_scene::find_images);
    if (!loaded) return core::Error{loaded.error()};
    s.library.emplace(std::move(loaded->library));
    s.images = loaded->images;
    // The font's sheet is in our library, which stays put from here on.
    auto font = gfx2d::load_font(g_font.text, *s.library);
    if (!font) return core::Error{font.error()};
    s.font.emplace(std::move(font).value());
    auto key = gfx2d::corner_key(s.font->sheet());
    if (!key) return core::Error{g_font.text + ": " + key.error()};
    s.font_key = key.value();

    s.greets.clear();
    for (std::string& text : twister_scene::split_greets(g_greets.text)) {
        const int width = gfx2d::text_width(*s.font, 0, text);
        s.greets.push_back({std::move(text), static_cast<std::int16_t>(width),
                            twister_scene::greet_x(width, g_greet_x_offset.value)});
    }
    const gfx2d::Image& spaceman = s.library->at(s.images.spaceman);
    s.state = twister_scene::start_state(spaceman.width, spaceman.height);
    s.cursor.y = twister_scene::greet_coordinate(g_greet_start_y.value);
    return core::success();
}

// What a run's first showing starts from: the load's state and no
// greeting shown yet (a load keeps the cursor's number; a jump does not).
void rewind() {
    Scene& s = scene();
    // The cursor is reset even when nothing is loaded; only the state needs the spaceman's size.
    s.cursor = GreetCursor{};
    s.cursor.y = twister_scene::greet_coordinate(g_greet_start_y.value);
    if (!s.library) return;
    const gfx2d::Image& spaceman = s.library->at(s.images.spaceman);
    s.state = twister_scene::start_state(spaceman.width, spaceman.height);
}

void shutdown() {
    Scene& s = scene();
    // The font goes before the library that holds its sheet.
    s.font.reset();
    s.library.reset();
    s.greets.clear();
}

void update(float dt) {
    Scene& s = scene();
    if (!s.library) return;
    // Speeds are read from the cvars each frame, so changes apply at once.
    const twister_scene::Speeds speeds{g_intro_speed_scale.value, g_drop_speed.value, g_spaceman_drop_speed.value};
    twister_scene::advance(s.state, dt, speeds, s.library->at(s.images.spaceman).width);
}

void draw() {
    Scene& s = scene();
    // Each layer overwrites the one before: stars, then the spaceman, then the column, then the
    // greeting.
    if (!s.library || !s.font) return draw_black();
    const gfx2d::ImageLibrary& lib = *s.library;
    const gfx2d::Screen screen = gfx2d::screen(0);
    twister_scene::draw_background(lib.at(s.images.space), s.state.background, screen);
    const gfx2d::Image& spaceman = lib.at(s.images.spaceman);
    gfx2d::draw_image_keyed(spaceman, screen, core::to_int(s.state.spaceman_x), core::to_int(s.state.spaceman_y),
                            spaceman.key);
    twister_scene::draw_twister(lib.at(s.images.texture), s.state, screen);
    // Before the first event, and after the greetings run out, no greeting is drawn.
    if (s.cursor.number >= 0 && s.cursor.number < int(s.greets.size())) {
        const Greet& greet = s.greets[std::size_t(s.cursor.number)];
        gfx2d::draw_text_keyed(greet.x, s.cursor.y, *s.font, greet.text, 0, screen, s.font_key);
    }
}

void begin() {
    Scene& s = scene();
    // Each showing fades in from white over half a second.
    if (s.library) gfx2d::fade_from_white(kWhiteFadeSeconds, s.library->palette(), 0);
}

// Every sync event calls this with the same handler; the parameter is unused.
void next_greet(int) {
    twister_scene::next_greet(scene().cursor,
                              {g_greet_start_y.value, g_greet_spacing_y.value, g_greet_max_y.value});
}

std::array<core::SyncEvent, twister_scene::kEventCount> make_events() {
    std::array<core::SyncEvent, twister_scene::kEventCount> events{};
    const auto rows = twister_scene::event_rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        events[i] = {.order = rows[i].order, .row = rows[i].row, .fired = 0, .parameter = 0, .handler = next_greet};
    }
    return events;
}

// Built once at static initialisation from event_rows.
std::array<core::SyncEvent, twister_scene::kEventCount> g_events = make_events();

const kit::Setup kSetup{.effect = &twister, .cvars = kCvars, .load = load};

}  // namespace

core::Effect twister{
    .name = "Twister",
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
