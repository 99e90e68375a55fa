#pragma once

#include "engine/base/Value.h"
#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {

template <typename T>
struct TypeBuilder;

// Sprites shot out from the object's position, simulated in world space with game time. Directions and speeds
// come from the engine's seeded Random, so a seed replays the same burst.
class ParticleSystem : public Behaviour {
public:
    struct Particle {
        // World units.
        glm::vec3 position{0.f};
        // World units per second.
        glm::vec3 velocity{0.f};
        // Seconds since it was emitted.
        float age = 0.f;
        float size = 1.f;
        Color color;
    };

    // Particles per second while playing (default 10).
    float emissionRate = 10.f;
    // Seconds each particle lives (default 5).
    float lifetime = 5.f;
    // World units per second at emission (default 5).
    float startSpeed = 5.f;
    // World units (default 1).
    float startSize = 1.f;
    Color startColor;
    // Emission stops adding particles at this many live ones (default 1000).
    int maxParticles = 1000;
    // Starts emitting when the object wakes (default on).
    bool playOnAwake = true;
    // Emits again and again; otherwise emission stops after `duration` (default on).
    bool loop = true;
    // Seconds of one emission cycle (default 5).
    float duration = 5.f;
    // Share of world gravity (9.81 downwards) that pulls the particles (default 0).
    float gravityModifier = 0.f;
    // 0 shoots every particle along the object's forward, 1 in any direction (default 1).
    float spread = 1.f;

    // Emits n particles at once, playing or not (never beyond maxParticles).
    void emit(int n);
    // Starts emitting from the beginning of the cycle.
    void play();
    // Stops emitting; live particles live out their lifetime.
    void stop();
    // Stops emitting and removes every particle.
    void clear();
    bool isPlaying() const { return playing_; }
    // Live particles.
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Emitting, or some particle still lives.
    bool isAlive() const { return playing_ || !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }

    void awake() override;
    void update() override;

    static void describe(TypeBuilder<ParticleSystem>& t);

private:
    void spawn(int n);

    std::vector<Particle> particles_;
    bool playing_ = false;
    // Seconds into the current emission cycle.
    float cycleTime_ = 0.f;
    // Fraction of a particle owed by the emission rate.
    float owed_ = 0.f;
    int liveCount_ = 0;
};

} // namespace engine
