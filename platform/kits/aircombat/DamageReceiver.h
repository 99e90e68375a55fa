#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

#include <glm/glm.hpp>

namespace engine {
template <typename T>
struct TypeBuilder;
}

namespace aircombat {

// Hit points of an object. Damage lowers them; when they fall below 1 the object dies once: every death hook on
// it gets OnDead with the killer, the effect template is placed where it stood, and the object is removed.
class DamageReceiver : public engine::Behaviour {
public:
    // Default 100.
    int hitPoints = 100;
    // Placed at the object's pose when it dies (a wreck, a body, an explosion); optional.
    engine::Ref<engine::GameObject> effect;
    // The object is removed when it dies (default on). A player whose camera must stay keeps it off.
    bool removeOnDeath = true;

    // Run-time state: it died (it takes no more damage).
    bool dead = false;
    // Where the last damage credited to someone came from (the attacker's position then), and how many times
    // damage was taken: what a display of hits reads.
    glm::vec3 lastDamageFrom{0.f};
    int damageTaken = 0;

    // Takes `damage` hit points off. `killer` is the object the damage is credited to; one that is gone or
    // about to be removed counts as absent.
    void applyDamage(int damage, engine::GameObject* killer);
    // The damage operation for callers that credit nobody ("ApplyDamage" by name); rounded to whole points.
    void ApplyDamage(float damage);

    static void describe(engine::TypeBuilder<DamageReceiver>& t);

private:
    void die(engine::GameObject* killer);
};

// The damage receiver on the object or its nearest ancestor that has one, or null.
DamageReceiver* findReceiver(engine::GameObject& hit);

// Damage for what a shot struck: its damage receiver gets it with the killer; without one the object and its
// ancestors are sent "ApplyDamage" with the amount, as the other kits' damage is.
// Returns the receiver that took it, or null.
DamageReceiver* damageObject(engine::GameObject& hit, int damage, engine::GameObject* killer);

} // namespace aircombat
