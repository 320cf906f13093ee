// Start-up of the maths layer and the sine tables it fills.
//
// The tables were tuned on a floating-point unit set to truncate, so every
// product and every stored float here is rounded toward zero. The rounding
// is done in software, not by switching the environment's rounding mode,
// so every build (WebAssembly ignores the switch) fills the same tables.
#include "gfx3d/sine_tables.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/convert.h"
#include "core/float_maths.h"
#include "core/log.h"

namespace gfx3d {
namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kInverseSteps = 0.00012207031f;
constexpr float kFixedOne = 65536.0f;

// Alive from maths_init to maths_shutdown; one pair of tables serves the
// whole process.
struct SineTables {
    std::vector<SinCos> floats;
    std::vector<FixedSinCos> fixed;

    static SineTables& instance() {
        static SineTables tables;
        return tables;
    }
};

std::int32_t fixed_floor(float value) {
    const float product = core::multiply_toward_zero(value, kFixedOne);
    return static_cast<std::int32_t>(std::floor(product));
}

void fill_tables(SineTables& tables) {
    tables.floats.resize(kSineSteps);
    tables.fixed.resize(kSineSteps);
    for (int i = 0; i < kSineSteps; ++i) {
        const float angle =
            core::multiply_toward_zero(core::multiply_toward_zero(static_cast<float>(i), kTwoPi), kInverseSteps);
        // Computed in double and narrowed once, so the truncation to float is
        // the only rounding that matters.
        const float s = core::narrow_toward_zero(std::sin(static_cast<double>(angle)));
        const float c = core::narrow_toward_zero(std::cos(static_cast<double>(angle)));
        tables.floats[i] = {s, c};
        tables.fixed[i] = {fixed_floor(s), fixed_floor(c)};
    }
}

const SineTables& live_tables() {
    const SineTables& tables = SineTables::instance();
    if (tables.floats.empty()) {
        core::log_print("maths: sine table read outside maths_init .. maths_shutdown\n");
        std::abort();
    }
    return tables;
}

}  // namespace

void maths_init() {
    core::set_conversion_mode(core::ConversionMode::TowardZero);
    fill_tables(SineTables::instance());
}

void maths_shutdown() {
    SineTables& tables = SineTables::instance();
    tables.floats = {};
    tables.fixed = {};
}

SinCos sine_lookup(int step) { return live_tables().floats[step & kSineIndexMask]; }

FixedSinCos fixed_sine_lookup(int step) { return live_tables().fixed[step & kSineIndexMask]; }

}  // namespace gfx3d
