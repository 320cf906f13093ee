// Node animations: load, check that every node has keys, write back (which
// must succeed) and read again, then play every node forward, backward and
// past its end, looping and not, and read positions at its own time and at
// any time.
#include <cmath>
#include <limits>

#include "core/convert.h"
#include "gfx3d/node_animation.h"
#include "tests/fuzz/fuzz.h"

ZU_FUZZ_TARGET {
    auto loaded = gfx3d::load_animation(fuzz::bytes(data, size), "fuzz.zua");
    if (!loaded) return 0;
    gfx3d::AnimationSet& set = loaded.value();
    for (const gfx3d::Node& node : set.nodes) {
        fuzz::expect(!node.keys.empty());
        fuzz::expect(node.name.size() < gfx3d::kNodeNameBytes);
        fuzz::expect(gfx3d::find_node(set, node.name) != nullptr);
    }
    // The reader refuses whatever the writer would: what loads writes back.
    const auto written = gfx3d::write_animation(set);
    fuzz::expect(written.ok());
    if (written) {
        const auto again = gfx3d::load_animation(written.value(), "again.zua");
        fuzz::expect(again.ok() && again.value().nodes.size() == set.nodes.size());
    }

    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float steps[] = {1.0f / 70, 0.5f, -0.25f, 3.0f, 1e9f, kInf, std::nanf("")};
    const float times[] = {0.0f, 0.3f, -1.0f, 1e30f, -kInf, kInf, std::nanf("")};
    for (gfx3d::Node& node : set.nodes) {
        for (const std::int8_t flags : {std::int8_t{0}, std::int8_t{1}}) {
            gfx3d::set_node_flags(node, flags);
            gfx3d::reset_node(node);
            for (const float dt : steps) {
                gfx3d::advance_node(node, dt);
                fuzz::expect(node.c < node.keys.size());
                (void)gfx3d::node_position(node);
                for (const auto mode : {core::ConversionMode::TowardZero, core::ConversionMode::Nearest,
                                        core::ConversionMode::Upward}) {
                    core::set_conversion_mode(mode);
                    for (const float s : times) (void)gfx3d::node_position_at(node, s);
                }
            }
        }
    }
    return 0;
}
