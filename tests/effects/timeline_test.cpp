// The shipped timeline: several settings in content/demo.cfg fit only
// because of the event rows around them. Each window is checked with the
// scenes' own clocks, frame by frame, from the frame one event fires to the
// last frame drawn before the next: at the capture's 70 frames a second and
// at a 60 Hz display's. A moved event row or a changed setting that breaks
// a window fails here instead of on a viewer's screen.
#include <gtest/gtest.h>

#include "scene_fixture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/commands.h"
#include "core/cvars.h"
#include "core/effect.h"
#include "effects/computer.h"
#include "effects/credits.h"
#include "effects/effects.h"
#include "effects/final.h"
#include "gfx2d/font.h"
#include "gfx2d/image_library.h"
#include "gfx2d/video.h"
#include "gfx2d/fade.h"
#include "tools/compose/score.h"
#include "tools/compose/song.h"
#include "tools/compose/timeline.h"

namespace {

namespace fs = std::filesystem;
namespace cr = effects::credits_scene;
namespace cs = effects::computer_scene;

const fs::path kScript = fs::path(ZU_SOURCE_DIR) / "content" / "demo.cfg";
const fs::path kPackDir = fs::path(ZU_BINARY_DIR) / "pack";

// Rows of the scenes' event tables, in their table order.
constexpr std::size_t kCreditsFirstText = 3;  // heading in, names in, heading out, names out per item
constexpr std::size_t kComputerLeave = 49;
constexpr std::size_t kComputerExits[] = {61, 62, 63};
constexpr std::size_t kRoomFade = 0, kRoomChara = 1;
constexpr std::size_t kFinalFadeIn = 0;

// The script as the demo runs it before the scenes load: the "set" lines up
// to the first wait, over the defaults the scenes register.
class Script {
public:
    explicit Script(const std::string& text) {
        std::string_view rest = text;
        while (!rest.empty()) {
            const std::size_t end = std::min(rest.find('\n'), rest.size());
            const core::TokenizedLine line = core::tokenize(rest.substr(0, end));
            rest.remove_prefix(std::min(end + 1, rest.size()));
            const auto args = line.args();
            if (args.empty()) continue;
            if (args[0] == "wait" || args[0] == "waitframe") break;
            if (args[0] == "set" && args.size() == 3) m_sets[std::string(args[1])] = std::string(args[2]);
        }
    }

    float value(const char* name) const {
        const core::Cvar* record = core::cvars().find(name);
        EXPECT_NE(record, nullptr) << name << " is not registered";
        if (!record) return 0.0f;
        core::Cvar cvar = *record;
        if (const auto set = m_sets.find(name); set != m_sets.end()) core::set_value(cvar, set->second);
        return cvar.value;
    }

private:
    std::map<std::string, std::string, std::less<>> m_sets;
};

// The module's clock: three orders at the intro tempo, the rest at the main
// one, 64 rows each.
double seconds_at(int order, int row) {
    double seconds = 0.0;
    for (int o = 0; o < order; ++o) {
        const int bpm = o < compose::tempo_change_order ? compose::intro_tempo : compose::main_tempo;
        seconds += compose::rows_per_pattern * compose::row_seconds(bpm);
    }
    const int bpm = order < compose::tempo_change_order ? compose::intro_tempo : compose::main_tempo;
    return seconds + row * compose::row_seconds(bpm);
}

double seconds_at(const core::SyncEvent& event) { return seconds_at(event.order, event.row); }
double seconds_at(const compose::Position& p) { return seconds_at(p.order, p.row); }

// Frames from the one that sees the earlier position to the one that sees
// the later: at least the whole frames between them, whatever the phase.
int frames_between(double from, double to, int rate) { return int(std::floor((to - from) * rate)); }

struct Rate {
    int per_second;
    float dt() const { return 1.0f / float(per_second); }
};
constexpr Rate kRates[] = {{70}, {60}};

class ShippedTimeline : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Registering twice only logs; the records keep their defaults.
        testing::internal::CaptureStdout();
        for (core::Effect* effect : {&effects::credits, &effects::computer, &effects::room, &effects::final_scene}) {
            effect->init(0);
        }
        testing::internal::GetCapturedStdout();
    }

    void SetUp() override {
        const auto bytes = scene_test::read_file(kScript);
        ASSERT_FALSE(bytes.empty()) << kScript;
        const std::string text(bytes.begin(), bytes.end());
        script.emplace(text);
        auto parsed = compose::parse_timeline(text);
        ASSERT_TRUE(parsed.ok()) << parsed.error();
        timeline = parsed.value();
    }

    void TearDown() override { gfx2d::palette_fade() = {}; }

    double start_of(std::string_view effect) const {
        for (const compose::SceneStart& start : timeline.starts) {
            if (start.effect == effect) return seconds_at(start.at);
        }
        ADD_FAILURE() << effect << " has no start in the script";
        return 0.0;
    }

    std::optional<Script> script;
    compose::Timeline timeline;
};

// Each item's heading types in and settles before its names start, each
// name settles before the heading goes out, the heading is gone (blank in
// the clean map) before the names go out, and the names are gone before the
// next item, or the Room, starts.
TEST_F(ShippedTimeline, CreditsTypeInAndOutInsideTheirWindows) {
    const auto sheet = scene_test::read_file(kPackDir / "credits.zil");
    const auto font_file = scene_test::read_file(kPackDir / "fntupper.zuf");
    ASSERT_FALSE(sheet.empty() || font_file.empty()) << "build the pack";
    auto library = gfx2d::ImageLibrary::load(sheet, "data/credits.zil");
    ASSERT_TRUE(library.ok()) << library.error();
    auto font = gfx2d::Font::load(font_file, "data/fntupper.zuf", library.value());
    ASSERT_TRUE(font.ok()) << font.error();
    const int last_map = int(font.value().map_count()) - 1;

    const cr::Periods periods{.light_min = script->value("credits_light_toggle_time_min"),
                              .light_max = script->value("credits_light_toggle_time_max"),
                              .city = script->value("credits_city_move_time"),
                              .silhouette = script->value("credits_silhouette_move_time"),
                              .heading = script->value("credits_title_char_anim_time"),
                              .letter = script->value("credits_name_anim_time"),
                              .flicker = script->value("credits_name_anim_random_time")};
    const auto events = effects::credits.events;
    ASSERT_EQ(events.size(), kCreditsFirstText + 4 * cr::kItemCount);

    using Done = bool (*)(const cr::State&, const cr::Item&);
    struct Window {
        cr::Mode mode;
        const char* what;
        Done done;
    };
    const Window windows[] = {
        {cr::Mode::HeadingIn, "heading in",
         [](const cr::State& s, const cr::Item& item) {
             if (std::size_t(s.count) != item.heading.size()) return false;
             return std::all_of(item.maps.begin(), item.maps.begin() + s.count, [](auto m) { return m == 0; });
         }},
        {cr::Mode::NamesIn, "names in",
         [](const cr::State& s, const cr::Item& item) {
             for (int n = 0; n < item.name_count; ++n) {
                 if (item.slots[std::size_t(n)].text != item.slots[std::size_t(n)].source) return false;
             }
             return s.slot == cr::kNoSlot;
         }},
        {cr::Mode::HeadingOut, "heading out",
         [](const cr::State& s, const cr::Item& item) {
             // Drawn positions below count keep their own map, and a space
             // in a glitched map still shows the glitch.
             for (std::size_t i = 0; i < item.heading.size(); ++i) {
                 if (item.heading[i] != ' ' || (int(i) < s.count && item.maps[i] != 0)) return false;
             }
             return true;
         }},
        {cr::Mode::NamesOut, "names out",
         [](const cr::State& s, const cr::Item& item) {
             for (int n = 0; n < item.name_count; ++n) {
                 if (item.slots[std::size_t(n)].text.find_first_not_of(' ') != std::string::npos) return false;
             }
             return s.slot == cr::kNoSlot;
         }},
    };

    for (const Rate rate : kRates) {
        cr::Items items = cr::build_items(
            cr::kCredits, [](std::string_view) { return 0; }, [](std::string_view) { return 0; }, last_map);
        for (int item = 0; item < cr::kItemCount; ++item) {
            cr::State state = cr::initial_state(periods);
            state.on = true;
            for (std::size_t w = 0; w < std::size(windows); ++w) {
                const std::size_t at = kCreditsFirstText + std::size_t(4 * item) + w;
                const double next = at + 1 < events.size() ? seconds_at(events[at + 1]) : start_of("Room");
                const int frames = frames_between(seconds_at(events[at]), next, rate.per_second);
                cr::start_mode(state, items, windows[w].mode, item, periods, last_map);
                // The event's frame draws the new mode unchanged; the last
                // frame drawn in it has taken frames - 1 updates.
                for (int f = 1; f < frames; ++f) cr::update(state, items, rate.dt(), periods, cr::kScreenWidth);
                EXPECT_TRUE(windows[w].done(state, items[std::size_t(item)]))
                    << "item " << item << " \"" << cr::kCredits[std::size_t(item)].heading << "\": "
                    << windows[w].what << " unfinished after " << frames << " frames at " << rate.per_second
                    << " Hz";
            }
        }
    }
}

// The trace has risen off the screen by the frame the last exit slide
// ends, so the screen is black from there to the next scene.
TEST_F(ShippedTimeline, ComputerTraceGoneWhenTheExitSlidesEnd) {
    const auto events = effects::computer.events;
    ASSERT_EQ(events.size(), 64u);
    const float intensify = script->value("computer_intensify_pulse_scale");
    const cs::Tuning tuning{.hide_time = script->value("computer_hide_time")};
    const double leave = seconds_at(events[kComputerLeave]);
    for (const Rate rate : kRates) {
        cs::State s;
        cs::set_exits(s, script->value("computer_title_y"), script->value("computer_shoulders_end_y"),
                      script->value("computer_head_end_y"));
        s.leaving = true;
        const int scene_end = frames_between(leave, start_of("Tun3d"), rate.per_second);
        int frame = 1;
        for (; frame < scene_end; ++frame) {
            cs::update(s, rate.dt(), tuning);
            for (const std::size_t at : kComputerExits) {
                if (frames_between(leave, seconds_at(events[at]), rate.per_second) != frame) continue;
                const int p = events[at].parameter;
                s.exits[std::size_t(p)].on = true;
                if (p == cs::kExitShoulders) s.exits[cs::kExitHead].on = true;
            }
            const bool ended = std::all_of(s.exits.begin(), s.exits.end(),
                                           [](const cs::Exit& e) { return e.on && e.current == int(e.end); });
            if (ended) break;
        }
        ASSERT_LT(frame, scene_end) << "the exit slides do not end before Tun3d at " << rate.per_second << " Hz";
        EXPECT_FALSE(cs::trace_drawn(s.leave_time, intensify))
            << "leave time " << s.leave_time << " s x " << intensify << " at " << rate.per_second << " Hz";
    }
}

// The Room's fade from the silhouette has taken its last step before the
// coder turns, whose palette it would otherwise overwrite.
TEST_F(ShippedTimeline, RoomFadeEndsBeforeTheCoderTurns) {
    const auto events = effects::room.events;
    ASSERT_GT(events.size(), kRoomChara);
    const gfx2d::PaletteData from{}, to{};
    for (const Rate rate : kRates) {
        gfx2d::cross_fade_from_colour_0(script->value("room_fade_time"), from, to);
        const int frames = frames_between(seconds_at(events[kRoomFade]), seconds_at(events[kRoomChara]), rate.per_second);
        for (int f = 0; f < frames; ++f) gfx2d::step_palette_fade(rate.dt());
        EXPECT_FALSE(gfx2d::palette_fade().running) << frames << " frames at " << rate.per_second << " Hz";
    }
}

// Final's fade to black has ended by the last frame before the demo's end.
TEST_F(ShippedTimeline, FinalBlackByTheDemosEnd) {
    const auto events = effects::final_scene.events;
    ASSERT_GT(events.size(), kFinalFadeIn);
    const effects::finale::Timing timing{.total = script->value("final_total_time"),
                                         .fade = script->value("final_fade_time"),
                                         .anim = script->value("final_anim_time")};
    const gfx2d::PaletteData palette{};
    for (const Rate rate : kRates) {
        effects::finale::State s;
        s.running = true;
        gfx2d::fade_from_black(timing.fade, palette);
        gfx2d::step_palette_fade(rate.dt());
        const int frames = frames_between(seconds_at(events[kFinalFadeIn]), seconds_at(timeline.end), rate.per_second);
        for (int f = 1; f < frames; ++f) {
            if (effects::finale::advance(s, rate.dt(), timing)) gfx2d::fade_to_black(timing.fade, palette, 0);
            gfx2d::step_palette_fade(rate.dt());
        }
        EXPECT_TRUE(s.fade_out_started) << rate.per_second << " Hz";
        EXPECT_FALSE(gfx2d::palette_fade().running) << frames << " frames at " << rate.per_second << " Hz";
    }
}

}  // namespace
