#pragma once

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "physics/PhysicsWorld.h"

#include <memory>
#include <vector>

namespace engine {
template <typename T>
struct TypeBuilder;
}

namespace bullettime {

class Bullet;

// How a target answers a bullet.
enum class TargetKind {
    // Calls the "ApplyDamage" operation of the behaviours on its own object with its own damage, and plays one
    // of its hit sounds.
    PlainHit = 0,
    // Leaves its decay effect (a mark) at the hit point while the kit-wide impact flag is armed, and clears it.
    Decay = 1,
};

// Marks a collider's object as something bullets are meant for: the probes report it to the action camera, and
// a hit gets the bullet's damage message.
class BulletTarget : public engine::Behaviour {
public:
    TargetKind kind = TargetKind::PlainHit;
    // Damage of the plain-hit kind's direct call; default 10.
    float damage = 10.f;
    // One of these, at random, plays on this object's audio source at each hit.
    std::vector<std::shared_ptr<engine::AudioClip>> hitSounds;
    // Template of the mark the decay kind leaves; optional.
    engine::Ref<engine::GameObject> decayEffect;
    // Seconds of game time the mark stays; default 5.
    float decayLifeTime = 5.f;

    // Run-time state: hits taken.
    int hits = 0;

    // Kit-wide: the next decay hit may leave its effect. Cleared by that hit; whoever wants more re-arms it.
    // Armed again with every new scene (see bullettime::attach).
    static inline bool impactArmed = true;
    static void rearmImpact() { impactArmed = true; }
    // The same, as an operation scenes can bind.
    void rearm() { rearmImpact(); }

    // The bullet's ray met this target's collider.
    void onBulletHit(Bullet& bullet, const engine::RaycastHit& hit);

    static void describe(engine::TypeBuilder<BulletTarget>& t);
};

} // namespace bullettime
