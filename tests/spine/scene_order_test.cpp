// The scene list that -scene, +effect_setFirst and -help print: the order
// the timeline plays, not the registry's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "spine/sequencer.h"

namespace {

TEST(SceneOrder, ByStartPositionTableOrderAmongEqualsWithoutTheEndMarker) {
    core::Effect land{.name = "Land"}, room{.name = "Room"}, credits{.name = "Credits"}, twister{.name = "Twister"};
    core::Effect end{.name = spine::kEndMarkerName, .flags = core::kEffectEndMarker};
    std::vector<core::Effect*> registry = {&land, &room, &credits, &twister, &end};
    const auto by_start = [](const core::Effect& effect) { return effect.start_position; };
    struct Case {
        std::vector<std::pair<int, int>> starts;  // order, row of land, room, credits, twister, end
        const char* names;
    };
    const Case cases[] = {
        {{{12, 0}, {2, 0}, {0, 0}, {14, 16}, {18, 8}}, "Credits, Room, Land, Twister"},
        // The row counts only within an order: 2:63 plays before 3:0.
        {{{3, 0}, {2, 63}, {0, 0}, {2, 8}, {1, 0}}, "Credits, Twister, Room, Land"},
        // Equal starts keep the registry's order; the end marker is never listed.
        {{{5, 0}, {5, 0}, {0, 0}, {0, 0}, {0, 0}}, "Credits, Twister, Land, Room"},
    };
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < registry.size(); ++i) {
            registry[i]->start_position = spine::start_position(c.starts[i].first, c.starts[i].second);
        }
        EXPECT_EQ(spine::scene_names_in_timeline_order(registry, by_start), c.names);
    }
}

}  // namespace
