// The soundtrack marks the timeline: every scene start in the script and
// every sync event row of every scene must be heard as an onset in the
// rendered module, so a composer change that loses the sync fails here. Also
// the script reader and the rows read from the scenes' own events.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <utility>

#include "effects/effects.h"
#include "openmpt_fixture.h"
#include "tools/compose/accents.h"
#include "tools/compose/timeline.h"

namespace {

using compose::Position;

// ---------------------------------------------------------------------------
// The timeline script.

TEST(Timeline, ReadsStartsAndTheEnd) {
    const char* script =
        "# a comment line\n"
        "set some_cvar 1\n"
        "effect_setTime Credits 0 0\n"
        "  effect_setTime \"Room\" 2 0   # quoted name, trailing comment\n"
        "effect_setTime Computer 2 32\r\n"
        "effect_setTime Tun3d 5\n"  // wrong count: the demo ignores it, so do we
        "demo_setEndTime 18 8\n"
        "waitframe\n"
        "demo_start";
    auto t = compose::parse_timeline(script);
    ASSERT_TRUE(t) << t.error();
    ASSERT_EQ(t->starts.size(), 3u);
    EXPECT_EQ(t->starts[0].effect, "Credits");
    EXPECT_EQ(t->starts[1].effect, "Room");
    EXPECT_EQ(t->starts[1].at, (Position{2, 0}));
    EXPECT_EQ(t->starts[2].effect, "Computer");
    EXPECT_EQ(t->starts[2].at, (Position{2, 32}));
    EXPECT_EQ(t->end, (Position{18, 8}));
}

// The composer cuts lines as the console does: a tab is no separator, a
// carriage return ends a line, a token glued to a comment does not count,
// and a line too long to run is skipped.
TEST(Timeline, ReadsEveryLineAsTheConsoleDoes) {
    const std::string too_long = "effect_setTime Sirel 9 0 " + std::string(400, ' ') + "\n";
    const std::string script = "effect_setTime\tRoom 2 0\n"
                               "effect_setTime Land 12 0\reffect_setTime Final 17 0\n"
                               "effect_setTime Twister 14 16#\n" +
                               too_long + "demo_setEndTime 18 8\n";
    auto t = compose::parse_timeline(script);
    ASSERT_TRUE(t) << t.error();
    ASSERT_EQ(t->starts.size(), 2u);
    EXPECT_EQ(t->starts[0].effect, "Land");
    EXPECT_EQ(t->starts[1].effect, "Final");
    EXPECT_EQ(t->starts[1].at, (Position{17, 0}));
}

TEST(Timeline, RejectsBadScripts) {
    struct Case {
        const char* script;
        const char* message_part;
    };
    const Case cases[] = {
        {"effect_setTime Room two 0\ndemo_setEndTime 18 8\n", "line 1"},
        {"effect_setTime Room -2 0\ndemo_setEndTime 18 8\n", "line 1"},
        {"effect_setTime Room 2 0x\ndemo_setEndTime 18 8\n", "line 1"},
        {"\neffect_setTime Room 19 0\ndemo_setEndTime 18 8\n", "line 2: position 19:0 lies outside"},
        {"effect_setTime Room 2 64\ndemo_setEndTime 18 8\n", "outside the module"},
        {"effect_setTime Room 2 0\n", "no demo_setEndTime"},
        {"effect_setTime Final 18 8\ndemo_setEndTime 18 8\n", "Final starts at 18:8, not before the end"},
        {"", "no demo_setEndTime"},
    };
    for (const Case& c : cases) {
        auto t = compose::parse_timeline(c.script);
        ASSERT_FALSE(t) << c.script;
        EXPECT_NE(t.error().find(c.message_part), std::string::npos) << c.script << " -> " << t.error();
    }
}

TEST(Timeline, MissingFileNamesIt) {
    auto t = compose::load_timeline("/nonexistent/demo.cfg");
    ASSERT_FALSE(t);
    EXPECT_NE(t.error().find("/nonexistent/demo.cfg"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Where the rows come from.

void no_op(int) {}

TEST(SceneEvents, TheRowsAreTheDescriptorsEvents) {
    core::SyncEvent one_event[] = {{.order = 4, .row = 60, .fired = 0, .parameter = 7, .handler = no_op}};
    core::Effect built{.name = "Computer"};
    built.events = one_event;
    core::Effect quiet{.name = "Tokamak"};
    core::Effect* const list[] = {&built, &quiet};

    const std::vector<compose::SceneEvents> scenes = compose::scene_events(list);
    ASSERT_EQ(scenes.size(), 2u);
    ASSERT_EQ(scenes[0].rows.size(), 1u);
    EXPECT_EQ(scenes[0].rows[0].order, 4);
    EXPECT_EQ(scenes[0].rows[0].row, 60);
    EXPECT_EQ(scenes[0].rows[0].parameter, 7);
    EXPECT_TRUE(scenes[1].rows.empty());
}

// A scene that gains an event the composer has no sound for yet still gets
// an accent there; a start of a scene nobody knows stops the composer.
TEST(AccentTable, EveryRowGetsAnAccentAndUnknownScenesFail) {
    core::SyncEvent new_event[] = {{.order = 8, .row = 20, .fired = 0, .parameter = 0, .handler = no_op}};
    core::Effect tokamak{.name = "Tokamak"};
    tokamak.events = new_event;
    core::Effect* const list[] = {&tokamak};

    compose::Timeline timeline{{{"tokamak", {8, 0}}}, {18, 8}};  // names match without regard to case
    auto accents = compose::accent_table(timeline, list);
    ASSERT_TRUE(accents) << accents.error();
    std::vector<Position> at;
    for (const compose::Accent& a : accents.value()) at.push_back(a.at);
    EXPECT_EQ(at, (std::vector<Position>{{8, 0}, {8, 20}}));

    timeline.starts.push_back({"Nowhere", {9, 0}});
    auto bad = compose::accent_table(timeline, list);
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.error().find("'Nowhere'"), std::string::npos) << bad.error();
}

// ---------------------------------------------------------------------------
// Onsets in the rendered module.

constexpr int render_rate = 48000;
constexpr std::size_t render_block = 32;  // frames: the row start is known to 0.7 ms
constexpr int rows_per_order = 64;
// The windows compared around a row start: the 20 ms before it and the
// 20 ms after it. Long enough to catch a blip's attack, short enough that
// the row before's own hits have mostly rung out of the first window.
constexpr std::size_t window_frames = render_rate * 20 / 1000;
// An onset: the high-passed energy after the row start is at least this many
// times the energy before it.
constexpr double onset_ratio = 1.5;

struct Render {
    std::vector<float> energy;               // per frame: high-passed left² + right²
    std::map<std::pair<int, int>, std::size_t> row_start;  // first frame of each (order, row)
};

const std::vector<std::uint8_t>& soundtrack() {
    static const std::vector<std::uint8_t> bytes = [] {
        std::ifstream in(ZU_BINARY_DIR "/pack/ZU_SRL.xm", std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

// Rendered once for the whole suite. The high pass (a first difference)
// keeps the attacks and drops the pads' and bass's slow swell, which would
// otherwise hide a soft blip.
const Render& render() {
    static const Render result = [] {
        Render r;
        std::vector<std::string> log;
        xm_test::Loaded loaded = xm_test::load(soundtrack(), log);
        if (loaded.module == nullptr) return r;
        std::vector<float> buffer(2 * render_block);
        float prev_l = 0.0f, prev_r = 0.0f;
        for (;;) {
            const std::size_t got =
                openmpt_module_read_interleaved_float_stereo(loaded.module.get(), render_rate, render_block, buffer.data());
            if (got == 0) break;
            const std::size_t block_start = r.energy.size();
            for (std::size_t i = 0; i < got; ++i) {
                const float dl = buffer[2 * i] - prev_l, dr = buffer[2 * i + 1] - prev_r;
                prev_l = buffer[2 * i];
                prev_r = buffer[2 * i + 1];
                r.energy.push_back(dl * dl + dr * dr);
            }
            const std::pair<int, int> at{openmpt_module_get_current_order(loaded.module.get()),
                                         openmpt_module_get_current_row(loaded.module.get())};
            r.row_start.try_emplace(at, block_start);
        }
        return r;
    }();
    return result;
}

double energy(std::size_t from, std::size_t to) {
    const std::vector<float>& e = render().energy;
    double sum = 0.0;
    for (std::size_t i = from; i < std::min(to, e.size()); ++i) sum += e[i];
    return sum;
}

struct Onset {
    double before = 0.0;
    double after = 0.0;
};

Onset onset_at(const Position& p) {
    const auto found = render().row_start.find({p.order, p.row});
    if (found == render().row_start.end()) return {};
    const std::size_t t = found->second;
    return {energy(t >= window_frames ? t - window_frames : 0, t), energy(t, t + window_frames)};
}

// Events named by scene and index in its table.
struct EventId {
    const char* scene;
    int event;
};

bool listed(std::span<const EventId> list, std::string_view scene, int event) {
    return std::any_of(list.begin(), list.end(), [&](const EventId& f) { return f.scene == scene && f.event == event; });
}

// Where the picture cuts to black the music stops dead rather than strikes:
// the energy must fall instead.
constexpr EventId falls[] = {
    {"Sirel", 1},
};
constexpr double fall_ratio = 0.5;

// Checks one event row: an onset, or a fall where the picture cuts to black.
void expect_event_accent(std::string_view scene, int index, const Position& p, const std::string& what);

std::string where(const Position& p) { return std::to_string(p.order) + ":" + std::to_string(p.row); }

class Onsets : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(soundtrack().empty()) << "ZU_SRL.xm is missing from the pack directory; build zu_srl_xm";
        ASSERT_EQ(render().row_start.size(), static_cast<std::size_t>(19 * rows_per_order));
    }

};

void expect_onset(const Position& p, const std::string& what) {
    const Onset o = onset_at(p);
    EXPECT_GT(o.after, onset_ratio * o.before)
        << what << " at " << where(p) << ": energy " << o.before << " before, " << o.after << " after";
}

void expect_event_accent(std::string_view scene, int index, const Position& p, const std::string& what) {
    if (listed(falls, scene, index)) {
        const Onset o = onset_at(p);
        EXPECT_LT(o.after, fall_ratio * o.before) << what << " at " << where(p) << " should fall silent";
        return;
    }
    expect_onset(p, what);
}

TEST_F(Onsets, EverySceneStartInTheScript) {
    auto timeline = compose::load_timeline(ZU_SOURCE_DIR "/content/demo.cfg");
    ASSERT_TRUE(timeline) << timeline.error();
    ASSERT_FALSE(timeline->starts.empty());
    for (const compose::SceneStart& s : timeline->starts) {
        // The module's first row has no before; the opening scene shows
        // black until its logo's event, which is checked with the events.
        if (s.at == Position{0, 0}) continue;
        expect_onset(s.at, s.effect + "'s start");
    }
}

// The descriptors are read directly here, not through the composer, so a
// composer that stops reading them is caught too.
TEST_F(Onsets, EveryEventOfEveryBuiltScene) {
    for (const core::Effect* e : effects::all()) {
        int index = 0;
        for (const core::SyncEvent& ev : e->events) {
            const Position p{ev.order, ev.row};
            expect_event_accent(e->name, index, p, std::string(e->name) + "'s event " + std::to_string(index));
            ++index;
        }
    }
}

}  // namespace
