/*
 * Takes a hit from the struck object to its death. damageObject looks up the hierarchy for a
 * receiver, applyDamage counts the hit and lowers the points, and die runs the hooks, places the
 * effect and removes the object, in that order.
 */
#include "DamageReceiver.h"

#include "DeathHook.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

#include <cmath>

namespace aircombat {

void DamageReceiver::applyDamage(int damage, engine::GameObject* killer) {
    if (dead) return;
    ++damageTaken;
    if (killer) lastDamageFrom = killer->transform().position();
    // From 100 points, hits of 25 leave 75, 50, 25 and 0, so the fourth kills.
    hitPoints -= damage;
    if (hitPoints < 1) die(killer);
}

// Halves round away from zero, so 2.5 takes 3 points.
void DamageReceiver::ApplyDamage(float damage) { applyDamage(static_cast<int>(std::lround(damage)), nullptr); }

void DamageReceiver::die(engine::GameObject* killer) {
    // Set before the hooks run, so damage dealt from inside a hook cannot start a second death.
    dead = true;
    if (killer && killer->isMarkedForRemoval()) killer = nullptr;
    engine::Ref<engine::GameObject> credited = killer;
    // Copy first: a hook may add components.
    std::vector<DeathHook*> hooks = gameObject().getComponents<DeathHook>();
    for (DeathHook* hook : hooks) hook->OnDead(credited.get());
    engine::Engine& e = engine();
    if (engine::GameObject* original = effect.get())
        e.instantiate(*original, transform().position(), transform().rotation());
    if (removeOnDeath) e.destroy(&gameObject());
}

void DamageReceiver::describe(engine::TypeBuilder<DamageReceiver>& t) {
    t.field("hitPoints", &DamageReceiver::hitPoints)
        .field("effect", &DamageReceiver::effect)
        .field("removeOnDeath", &DamageReceiver::removeOnDeath)
        .state("dead", &DamageReceiver::dead)
        .state("lastDamageFrom", &DamageReceiver::lastDamageFrom)
        .state("damageTaken", &DamageReceiver::damageTaken)
        .op("ApplyDamage", &DamageReceiver::ApplyDamage);
}

DamageReceiver* findReceiver(engine::GameObject& hit) {
    // Starts at the object itself, so a hit on a child part reaches the receiver on its parent.
    for (engine::Transform* t = &hit.transform(); t; t = t->parent())
        if (auto* r = t->gameObject().getComponent<DamageReceiver>()) return r;
    return nullptr;
}

DamageReceiver* damageObject(engine::GameObject& hit, int damage, engine::GameObject* killer) {
    DamageReceiver* r = findReceiver(hit);
    if (r) r->applyDamage(damage, killer);
    else hit.sendMessageUpwards("ApplyDamage", static_cast<float>(damage));
    return r;
}

} // namespace aircombat
