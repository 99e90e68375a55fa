/*
 * Runs a particle emitter frame by frame. update() ages, moves and removes the live particles
 * first, then turns elapsed time into a whole number of new ones. Those and manual bursts both go
 * through spawn(), which enforces the cap. liveCount_ mirrors the vector's size because describe()
 * exposes it as a field, so code that adds or removes particles must refresh it.
 */
#include "ParticleSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr glm::vec3 kGravity{0.f, -9.81f, 0.f};

} // namespace

void ParticleSystem::spawn(int n) {
    // With 1000 allowed and 995 live, a request for 20 adds 5. The room is negative if
    // maxParticles was lowered below the live count, and the next line then returns.
    n = std::min(n, maxParticles - static_cast<int>(particles_.size()));
    if (n <= 0) return;
    Random& random = engine().random();
    const Transform& t = transform();
    const glm::vec3 origin = t.position();
    const glm::vec3 forward = t.forward();
    for (int i = 0; i < n; ++i) {
        glm::vec3 dir = forward;
        if (spread > 0.f) {
            const glm::vec3 blended = glm::mix(forward, random.insideUnitSphere(), std::min(spread, 1.f));
            // A draw that cancels the forward out would give no direction at all.
            if (glm::dot(blended, blended) > 1e-8f) dir = glm::normalize(blended);
        }
        Particle p;
        p.position = origin;
        p.velocity = dir * startSpeed;
        p.size = startSize;
        p.color = startColor;
        particles_.push_back(p);
    }
    liveCount_ = particleCount();
}

void ParticleSystem::emit(int n) { spawn(n); }

void ParticleSystem::play() {
    playing_ = true;
    cycleTime_ = 0.f;
    owed_ = 0.f;
}

void ParticleSystem::stop() { playing_ = false; }

void ParticleSystem::clear() {
    playing_ = false;
    particles_.clear();
    liveCount_ = 0;
}

void ParticleSystem::awake() {
    if (playOnAwake) play();
}

void ParticleSystem::update() {
    const float dt = engine().time().deltaTime;
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity changes before position, so this frame's gravity already affects this frame's
        // move.
        p.velocity += kGravity * gravityModifier * dt;
        p.position += p.velocity * dt;
    }
    // Removal comes before emission, so freed places can be refilled in the same frame.
    std::erase_if(particles_, [this](const Particle& p) { return p.age >= lifetime; });

    if (playing_) {
        float emitting = dt;
        // With duration 5, cycleTime_ 4.99 and dt 0.02, emission covers the last 0.01 s.
        if (!loop && cycleTime_ + dt >= duration) {
            // The last frame of a one-shot cycle emits only for the part of it that lies inside the cycle.
            emitting = std::max(0.f, duration - cycleTime_);
            playing_ = false;
        }
        cycleTime_ += dt;
        // The remainder is kept, so looping does not drift; the guard avoids fmod by zero.
        if (loop && duration > 0.f) cycleTime_ = std::fmod(cycleTime_, duration);
        owed_ += emissionRate * emitting;
        // At 10 per second and dt 0.016, seven frames owe 1.12: one spawns and 0.12 carries over.
        // Particles refused by the cap are not owed later.
        const float whole = std::floor(owed_);
        owed_ -= whole;
        spawn(static_cast<int>(whole));
    }
    liveCount_ = particleCount();
}

void ParticleSystem::describe(TypeBuilder<ParticleSystem>& t) {
    t.field("emissionRate", &ParticleSystem::emissionRate)
        .field("lifetime", &ParticleSystem::lifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("startColor", &ParticleSystem::startColor)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("loop", &ParticleSystem::loop)
        .field("duration", &ParticleSystem::duration)
        .field("gravityModifier", &ParticleSystem::gravityModifier)
        .field("spread", &ParticleSystem::spread)
        .state("isPlaying", &ParticleSystem::playing_)
        .state("particleCount", &ParticleSystem::liveCount_)
        .op("Play", &ParticleSystem::play)
        .op("Stop", &ParticleSystem::stop)
        .op("Clear", &ParticleSystem::clear)
        .op("Emit", &ParticleSystem::emit);
}

} // namespace engine
