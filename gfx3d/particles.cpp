// Particle systems: the per-frame motion and projection.
#include "gfx3d/particles.h"

#include <cmath>

#include "core/convert.h"  // to_int: screen points follow the conversion mode

namespace gfx3d {

namespace {

// Negative zero compares equal to 0, so an acceleration of -0.0 in every component counts as none
// and is left uncleared.
bool any_nonzero(const Vector3& v) { return v.x != 0.0f || v.y != 0.0f || v.z != 0.0f; }

void add_scaled(Vector3& to, const Vector3& v, float scale) {
    to.x += v.x * scale;
    to.y += v.y * scale;
    to.z += v.z * scale;
}

// Camera coordinates come from the point as a row vector times m, with m[12] to m[14] the
// translation. Screen y subtracts, so camera +y goes up the screen. Example: camera point (1, 0.5,
// 2) about centre (160, 100) gives d = 0.5, x = 160 + 1 * 256 * 0.5 = 288, y = 100 - 0.5 * 256 *
// 0.5 = 36.
void project(Particle& particle, const Matrix4& m, int centre_x, int centre_y) {
    const Vector3& p = particle.position;
    const float z = p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14];
    if (std::signbit(z)) return;
    const float d = 1.0f / z;
    particle.inverse_depth = d;
    const float x = p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12];
    const float y = p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13];
    particle.screen_x = core::to_int(static_cast<float>(centre_x) + x * kParticleProjectionScale * d);
    particle.screen_y = core::to_int(static_cast<float>(centre_y) - y * kParticleProjectionScale * d);
}

}  // namespace

ParticleSystem create_particle_system(std::size_t count) {
    ParticleSystem system;
    system.particles.resize(count);
    identity(system.matrix);
    return system;
}

void update_particle_system(ParticleSystem& system, float dt, int centre_x, int centre_y) {
    int live = 0;
    for (Particle& particle : system.particles) {
        // Dead particles are neither moved nor counted. A life of +0.0 is still live.
        if (std::signbit(particle.life)) continue;
        ++live;
        if (any_nonzero(particle.acceleration)) {
            add_scaled(particle.velocity, particle.acceleration, dt);
            particle.acceleration = {};
        }
        add_scaled(particle.position, particle.velocity, dt);
        particle.life -= dt;
        // Projects the position just moved, so the screen point matches this update's motion.
        project(particle, system.matrix, centre_x, centre_y);
    }
    system.live_count = live;
}

}  // namespace gfx3d
