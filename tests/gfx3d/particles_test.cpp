// Particle systems: dead and live particles by the sign of their life, the
// one-shot acceleration and the semi-implicit step, projection on and behind
// the camera plane, and the screen conversion in each mode.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "core/convert.h"
#include "gfx3d/particles.h"

namespace gfx3d {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kUntouched = 77;  // a screen point the update must not write

// Sets the global conversion mode for one scope and restores the previous mode on destruction, so
// a case's mode cannot leak into later cases or tests.
class ModeGuard {
public:
    explicit ModeGuard(core::ConversionMode mode) : m_before(core::conversion_mode()) { core::set_conversion_mode(mode); }
    ~ModeGuard() { core::set_conversion_mode(m_before); }

private:
    core::ConversionMode m_before;
};

TEST(Particles, CreatedDeadAtRest) {
    const ParticleSystem system = create_particle_system(16);
    ASSERT_EQ(system.particles.size(), 16u);
    EXPECT_EQ(system.live_count, 0);
    for (const Particle& p : system.particles) {
        // signbit is true for -0.0 as well, so a life of -0.0 also reads as dead here.
        EXPECT_TRUE(std::signbit(p.life));
        EXPECT_EQ(p.position.x, 0.0f);
        EXPECT_EQ(p.velocity.z, 0.0f);
    }
    // Only the first three columns are checked: the rotation part is the identity, and row 3, the
    // translation, is zero.
    for (std::size_t row = 0; row < 4; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            EXPECT_EQ(system.matrix[4 * row + column], row == column ? 1.0f : 0.0f) << row << ", " << column;
        }
    }
}

TEST(Particles, UpdateOneParticle) {
    // Each case runs `updates` steps of dt around screen centre (160, 100); screen fields left at
    // kUntouched mean projection never wrote them.
    struct Case {
        const char* name;
        Particle start;
        int updates = 1;
        float dt = 0.1f;
        core::ConversionMode mode = core::ConversionMode::Nearest;
        // After the updates:
        int live = 1;
        Vector3 position;
        Vector3 velocity;
        int screen_x = kUntouched, screen_y = kUntouched;
        float inverse_depth = 0.0f;
        float translate_z = 0.0f;  // the matrix's element 14
    };
    // Presets the screen point to kUntouched so a case can tell whether projection ran.
    const auto particle = [](Vector3 position, float life, Vector3 velocity = {}, Vector3 acceleration = {}) {
        Particle p;
        p.position = position;
        p.velocity = velocity;
        p.acceleration = acceleration;
        p.life = life;
        p.screen_x = p.screen_y = kUntouched;
        return p;
    };
    // Worked numbers: (1, 1, 2) projects to 160 + 256 / 2 = 288 and 100 - 256 / 2 = -28, with 1/z
    // 0.5. In the acceleration case, the first step adds 5 x 0.1 = 0.5 to the velocity and moves z
    // by 0.05, and the second step moves it 0.05 more, giving 2.1. The particle with life 0.05
    // moves and is projected once, to x = 10 x 0.1 = 1 and screen x 288, and after the second step
    // it is dead and unmoved.
    const Case cases[] = {
        {"a fresh particle is dead and untouched", particle({1, 1, 2}, -1.0f), 1, 0.1f, core::ConversionMode::Nearest,
         0, {1, 1, 2}},
        {"life -0.0 is dead", particle({1, 1, 2}, -0.0f), 1, 0.1f, core::ConversionMode::Nearest, 0, {1, 1, 2}},
        {"life +0.0 is live, projected at 160 + 256 x / z", particle({1, 1, 2}, 0.0f), 1, 0.1f,
         core::ConversionMode::Nearest, 1, {1, 1, 2}, {}, 288, -28, 0.5f},
        {"acceleration (0, 0, 5) over 0.1 s adds 0.5 once, and moves the particle with it",
         particle({0, 0, 2}, 10.0f, {}, {0, 0, 5}), 2, 0.1f, core::ConversionMode::Nearest, 1, {0, 0, 2.1f},
         {0, 0, 0.5f}, 160, 100, 1.0f / 2.1f},
        {"an acceleration of -0.0 counts as none", particle({0, 0, 2}, 10.0f, {0, 0, 1}, {-0.0f, -0.0f, -0.0f}), 1,
         0.5f, core::ConversionMode::Nearest, 1, {0, 0, 2.5f}, {0, 0, 1}, 160, 100, 0.4f},
        {"a life crossing zero is projected once, then dead", particle({0, 0, 2}, 0.05f, {10, 0, 0}), 2, 0.1f,
         core::ConversionMode::Nearest, 0, {1, 0, 2}, {10, 0, 0}, 288, 100, 0.5f},
        {"z = +0 is projected with an infinite 1/z", particle({1, 1, 0.0f}, 1.0f), 1, 0.1f,
         core::ConversionMode::Nearest, 1, {1, 1, 0}, {}, INT_MIN, INT_MIN, kInf},
        // Every term of z is -0, so z is -0 too (one +0 term would make it +0).
        {"z = -0 is not projected", particle({-1, -1, -0.0f}, 1.0f, {0, 0, -0.0f}), 1, 0.1f,
         core::ConversionMode::Nearest, 1, {-1, -1, -0.0f}, {0, 0, -0.0f}, kUntouched, kUntouched, 0.0f, -0.0f},
        {"behind the camera is not projected", particle({1, 1, -3.0f}, 1.0f), 1, 0.1f, core::ConversionMode::Nearest,
         1, {1, 1, -3.0f}},
        // 160 + 0.6 and 100 - 0.6: the conversion mode decides.
        {"truncation", particle({0.6f / 128.0f, 0.6f / 128.0f, 2}, 1.0f), 1, 0.1f, core::ConversionMode::TowardZero,
         1, {0.6f / 128.0f, 0.6f / 128.0f, 2}, {}, 160, 99, 0.5f},
        {"nearest", particle({0.6f / 128.0f, 0.6f / 128.0f, 2}, 1.0f), 1, 0.1f, core::ConversionMode::Nearest, 1,
         {0.6f / 128.0f, 0.6f / 128.0f, 2}, {}, 161, 99, 0.5f},
    };
    for (const Case& c : cases) {
        ModeGuard mode(c.mode);
        // A fresh one-particle system per case, so live_count and the matrix start over.
        ParticleSystem system = create_particle_system(1);
        system.particles[0] = c.start;
        // translate_z is one term of the transformed z; the z = -0 case sets it to -0 so that the
        // sum stays -0.
        system.matrix[14] = c.translate_z;
        for (int i = 0; i < c.updates; ++i) update_particle_system(system, c.dt, 160, 100);
        const Particle& p = system.particles[0];
        EXPECT_EQ(system.live_count, c.live) << c.name;
        EXPECT_FLOAT_EQ(p.position.x, c.position.x) << c.name;
        EXPECT_FLOAT_EQ(p.position.z, c.position.z) << c.name;
        EXPECT_FLOAT_EQ(p.velocity.z, c.velocity.z) << c.name;
        EXPECT_EQ(p.acceleration.z, 0.0f) << c.name << ": the acceleration is spent";
        EXPECT_EQ(p.screen_x, c.screen_x) << c.name;
        EXPECT_EQ(p.screen_y, c.screen_y) << c.name;
        EXPECT_FLOAT_EQ(p.inverse_depth, c.inverse_depth) << c.name;
    }
}

TEST(Particles, MatrixPlacesThePoints) {
    // The owner's matrix: a move of 4 along z and 1 along x; a spare float
    // the owner stores stays as it is.
    ParticleSystem system = create_particle_system(3);
    system.matrix[12] = 1.0f;
    system.matrix[14] = 4.0f;
    for (Particle& p : system.particles) {
        p.life = 100.0f;
        p.spare = 100.0f;
    }
    // Dead particles are skipped, so live_count comes to 2.
    system.particles[1].life = -1.0f;
    system.particles[2].position = {1.0f, -1.0f, 0.0f};
    update_particle_system(system, 0.01f, 100, 50);
    EXPECT_EQ(system.live_count, 2);
    EXPECT_EQ(system.particles[0].screen_x, 164);  // 100 + 1 x 256 / 4
    EXPECT_EQ(system.particles[0].screen_y, 50);
    // Particle 2 at (1, -1, 0) becomes (2, -1, 4), so x = 100 + 2 x 256 / 4 = 228 and y = 50 + 256
    // / 4 = 114.
    EXPECT_EQ(system.particles[2].screen_x, 228);
    EXPECT_EQ(system.particles[2].screen_y, 114);
    EXPECT_EQ(system.particles[0].spare, 100.0f);
}

}  // namespace
}  // namespace gfx3d
