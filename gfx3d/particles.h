// Particle systems: fixed arrays of points that move under a velocity and a
// one-shot acceleration, age by a life counter, and are projected to integer
// screen points through the system's own matrix with a fixed scale of 256.
//
// The owner shapes the particles itself: it brings them to life by setting a
// life of 0 or more, and reads their screen points and depths after each
// update. Particles never come to life by themselves.
#pragma once

#include <cstddef>
#include <vector>

#include "gfx3d/maths.h"  // Vector3, Matrix4

namespace gfx3d {

inline constexpr float kParticleProjectionScale = 256.0f;

struct Particle {
    Vector3 position;      // in the system's model space
    Vector3 velocity;      // units per second
    Vector3 acceleration;  // applied once by the next update, then cleared
    int screen_x = 0;      // written by the update's projection
    int screen_y = 0;
    float life = -1.0f;    // seconds left; a negative sign bit (-0.0 too) is dead
    float spare = 0.0f;    // the owner's
    float inverse_depth = 0.0f;  // 1/z of the last projection
};

struct ParticleSystem {
    std::vector<Particle> particles;
    int live_count = 0;  // particles the last update processed
    Matrix4 matrix;      // model to camera; the owner overwrites it
};

// `count` dead particles at rest at the origin, the identity matrix.
ParticleSystem create_particle_system(std::size_t count);

// For every live particle, in order: the acceleration (when any component is
// not zero) goes into the velocity scaled by dt and is cleared; the position
// moves by the new velocity times dt; life drops by dt (a particle whose life
// runs out here is still projected this once); then, unless its camera z has
// a negative sign bit, it is projected around (centre_x, centre_y): 1/z into
// inverse_depth and the screen point through core::to_int (the conversion
// mode in force). A point at z = +0 gets an infinite 1/z and screen
// coordinates of INT_MIN. Behind the camera the last projection stays.
void update_particle_system(ParticleSystem& system, float dt, int centre_x, int centre_y);

}  // namespace gfx3d
