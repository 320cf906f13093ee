// Credits' inner workings, open to tests: the credits table and the items
// built from it, the finding of the scene's images, and the clocks that
// scroll the city, blink its lights, move the silhouette and type the text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/result.h"           // core::Result
#include "gfx2d/image_library.h"   // gfx2d::ImageLibrary

namespace effects::credits_scene {

inline constexpr int kItemCount = 4;
inline constexpr int kMaxNames = 3;
inline constexpr std::size_t kHeadingCapacity = 15;  // characters of a heading's working copy
inline constexpr std::size_t kNameCapacity = 17;     // characters of a name's working copy
inline constexpr std::size_t kHeadingMaps = 16;      // map numbers per heading
inline constexpr int kLastSilhouetteFrame = 10;      // frames 0 .. 10 after "room-silhouette1"
inline constexpr int kScreenWidth = 320;

// What the flicker draws from while a letter is being typed or erased.
inline constexpr std::string_view kFlickerCharacters = "abcdefghijklmnopqrstuvwxyz0123456789!?#";

struct Credit {
    std::string_view heading;
    int name_count;
    std::array<std::string_view, kMaxNames> names;
};

// The group's credits, in the order the timeline shows them.
extern const std::array<Credit, kItemCount> kCredits;

struct NameSlot {
    std::int16_t x = 0;
    std::string text;         // working copy, changed in place as it types
    std::string_view source;  // the table's text
};

struct Item {
    std::int16_t heading_x = 0;
    std::string heading;         // working copy
    std::string_view heading_source;
    std::array<std::uint8_t, kHeadingMaps> maps{};
    std::array<NameSlot, kMaxNames> slots;
    int name_count = 0;
};

using Items = std::array<Item, kItemCount>;
// Widths of a text in the heading font and the name font, map 0.
using TextWidth = std::function<int(std::string_view)>;

// Items centred on the screen, every map number at `last_map`.
Items build_items(const std::array<Credit, kItemCount>& credits, const TextWidth& heading_width,
                  const TextWidth& name_width, int last_map);

// Positions in the library's table of the images the scene draws. Fails with
// "<file>: no image \"<name>\"" or "<file>: \"room-silhouette1\" needs 11
// frames but the library ends after <m>".
struct Images {
    std::size_t city = 0, lights_a = 0, lights_b = 0, silhouette = 0;
};
core::Result<Images> find_images(const gfx2d::ImageLibrary& library);

enum class Mode : int { None = 0, HeadingIn = 1, NamesIn = 2, HeadingOut = 3, NamesOut = 4 };

// The periods of the clocks, in seconds, as the cvars give them.
struct Periods {
    float light_min = 1.0f, light_max = 1.0f;
    float city = 1.0f;
    float silhouette = 4.0f;
    float heading = 5.0f;
    float letter = 1.0f;
    float flicker = 0.1f;
};

inline constexpr int kNoSlot = -1;

struct State {
    bool on = false;
    int city_x = 0;
    float city_timer = 0;
    bool lights_on = true;
    int lights_variant = 0;
    float lights_timer = 0;
    int silhouette_frame = 0;
    float silhouette_timer = 0;
    Mode mode = Mode::None;
    int item = 0;
    int count = 0;
    int name_number = 0;
    int letter = 0;
    int slot = 0;  // the current name slot of the current item, or kNoSlot
    float heading_timer = 0, letter_timer = 0, flicker_timer = 0;
};

// The scene's values at load: every clock full.
State initial_state(const Periods& periods);

// An event starts a mode on item `item`: the text clocks full, the count,
// name and letter back to 0; heading out also turns every map number back
// to `last_map` and the first heading character into a space.
void start_mode(State& state, Items& items, Mode mode, int item, const Periods& periods, int last_map);

// One frame of `dt` seconds while the scene is on; the city stops when its
// right edge meets the screen's. Draws from the shared random generator.
void update(State& state, Items& items, float dt, const Periods& periods, int city_width);

}  // namespace effects::credits_scene
