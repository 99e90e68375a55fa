#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "physics/PhysicsWorld.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
template <typename T>
struct TypeBuilder;
}

namespace bullettime {

class ActionPreset;
class BulletTarget;

// A rifle bullet. It flies along its own forward axis and casts one ray along each physics step of its flight,
// handling what the ray meets nearest first; with an acceleration (gravity, a wind's push) the flight bends, each
// step's ray runs from where the step starts to where the curve takes it, and the bullet turns along its flight; it stops at the first solid collider, after handling it. Bullet
// targets on the way are reported to the action camera's preset, hit ones get the damage. A hit body (a collider
// with a rigid body) is pushed along the flight, unless it is kinematic, and then told: the behaviours on the
// collider's object that have an "OnBulletHit" operation run it.
class Bullet : public engine::Behaviour {
public:
    // Units per second of game time; default 300.
    float speed = 300.f;
    // Sent upwards as "ApplyDamage" from a hit bullet target's collider; default 10.
    float damage = 10.f;
    // Impulse given to a hit rigid body along the flight, at the hit point; default 20.
    float hitForce = 20.f;
    // How far ahead the probes look for bullet targets, units; default 200.
    float detectorLength = 200.f;
    // Seconds of game time before a bullet that hit nothing is removed; default 5.
    float lifeTime = 5.f;
    // Units per second squared, world axes: gravity and the wind's push together. Zero (the default) flies
    // straight along the forward axis at `speed`.
    glm::vec3 acceleration{0.f};
    // Layers the rays see.
    int hitMask = engine::kDefaultRaycastLayers;
    // Trigger volumes are hit too (handled, then passed through); default off.
    bool hitTriggers = false;
    // Template placed at every hit point, facing out of the surface; optional.
    engine::Ref<engine::GameObject> impactEffect;
    // Seconds of game time an impact effect stays; default 2.
    float impactEffectLifeTime = 2.f;

    // Run-time state.
    // The object that fired it; its colliders (and those below it) are never hit.
    engine::Ref<engine::GameObject> shooter;
    // The action camera's preset that follows this bullet, when there is one.
    engine::Ref<ActionPreset> preset;
    // The very first ray, cast when the bullet was made, already hit something.
    bool firstRayHit = false;
    // A probe has found a bullet target ahead (the forward probe then stops looking).
    bool targetDetected = false;
    // Stopped at a solid hit.
    bool stopped = false;
    // Units flown.
    float distanceFlown = 0.f;
    // Hits handled, nearest first.
    int hitCount = 0;
    // Units per second, world axes; `speed` along the forward axis when the flight starts.
    glm::vec3 velocity{0.f};
    // Seconds of game time flown (whole physics steps).
    float flightTime = 0.f;

    // Runs for every hit, after a hit body was pushed and told, in name order (tools that watch the shots).
    using HitHook = std::function<void(Bullet&, const engine::RaycastHit&)>;
    // Adds or replaces the hook of that name for the bullets of this engine; an empty function removes it. The
    // hooks live as long as the engine (across its scenes); a new engine has none.
    static void setHitHook(engine::Engine& engine, const std::string& name, HitHook hook);

    // Which way it flies now.
    glm::vec3 direction() const;
    // The rest of the flight at once: every hit ahead within what the bullet would fly in its life is handled
    // now, nearest first (the player skipped the slow motion).
    void resolveNow();
    void setShooter(engine::GameObject* who) { shooter = who; }

    void start() override;
    void fixedUpdate() override;
    void onDestroy() override;

    static void describe(engine::TypeBuilder<Bullet>& t);

private:
    // The hits a ray from the bullet (started `back` units behind it) meets within `length` ahead, nearest first,
    // leaving out its own and the shooter's colliders. Distances count from the bullet.
    std::vector<engine::RaycastHit> castAhead(float length, float back = 0.f);
    // Flies one physics step; true when it stopped at a solid hit.
    bool flyStep(bool reportHits);
    // Casts `length` ahead, handles what it meets and moves on (to `curveEnd` when given); true once stopped.
    bool travel(float length, const glm::vec3* curveEnd, bool reportHits);
    void handleHit(const engine::RaycastHit& hit, bool reportHits);
    void stop();
    bool ignores(const engine::Collider& c) const;
    float stepLength() const;
    bool curved() const { return acceleration != glm::vec3(0.f); }

    // Trigger colliders already handled: each step's ray starts a little behind the bullet, so that a surface
    // lying exactly where a step ended is still met, and a trigger could otherwise be met twice.
    std::vector<engine::Ref<engine::Collider>> passed_;
};

} // namespace bullettime
