/*
 * Runs one weapon's cycle of firing, emptying and reloading. fire() asks canFire(), books the next
 * shot time, takes a round and calls shoot(), which subclasses may replace without touching that
 * bookkeeping. Once the last round is gone, reloadProgress blocks firing until update() has
 * counted it down and refilled the magazine.
 */
#include "Launcher.h"

#include "Projectile.h"
#include "WeaponController.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/media/Audio.h"

namespace aircombat {

bool Launcher::canFire() const {
    if (!isActiveAndEnabled() || reloading()) return false;
    if (!infinite && ammo <= 0) return false;
    return engine().time().time >= nextFireTime;
}

bool Launcher::fire() {
    if (!canFire()) return false;
    // Counted from now, not from the previous due time, so a pause in firing never builds up a
    // burst.
    nextFireTime = engine().time().time + fireInterval;
    if (!infinite) --ammo;
    ++shotsFired;
    if (fireSound)
        if (auto* source = gameObject().getComponent<engine::AudioSource>()) source->playOneShot(fireSound);
    shoot();
    if (!infinite && ammo <= 0) reloadProgress = 1.f;
    return true;
}

void Launcher::Reload() {
    if (infinite || reloading() || ammo >= magazineSize) return;
    // Rounds still in the magazine are lost: reloading with 3 of 10 left still ends at 10, not 13.
    ammo = 0;
    reloadProgress = 1.f;
}

engine::Transform& Launcher::muzzleTransform() const {
    if (engine::GameObject* m = muzzle.get()) return m->transform();
    return transform();
}

void Launcher::awake() {
    if (owner) return;
    // The search begins at this object, so a controller beside the launcher is found first.
    for (engine::Transform* t = &transform(); t; t = t->parent())
        if (t->gameObject().getComponent<WeaponController>()) {
            owner = &t->gameObject();
            return;
        }
    owner = &gameObject();
}

void Launcher::update() {
    if (!reloading()) return;
    float dt = engine().time().deltaTime;
    // With a reload time of 2 s, a 0.02 s frame takes off 0.01. A time of zero or less takes off
    // the whole 1, ending the reload in one update.
    reloadProgress -= reloadTime > 0.f ? dt / reloadTime : 1.f;
    if (reloadProgress <= 0.f) {
        reloadProgress = 0.f;
        ammo = magazineSize;
    }
}

void Launcher::shoot() {
    engine::GameObject* original = projectile.get();
    if (!original) return;
    engine::Transform& m = muzzleTransform();
    engine::GameObject* copy = engine().instantiate(*original, m.position(), m.rotation());
    if (!copy) return;
    if (auto* p = copy->getComponent<Projectile>()) {
        // Replaces whatever owner and damage the template carried, so the launcher's values count.
        p->owner = owner;
        p->damage = damage;
    }
}

void Launcher::describe(engine::TypeBuilder<Launcher>& t) {
    t.field("ammo", &Launcher::ammo)
        .field("magazineSize", &Launcher::magazineSize)
        .field("infinite", &Launcher::infinite)
        .field("fireInterval", &Launcher::fireInterval)
        .field("reloadTime", &Launcher::reloadTime)
        .field("damage", &Launcher::damage)
        .field("projectile", &Launcher::projectile)
        .field("muzzle", &Launcher::muzzle)
        .field("owner", &Launcher::owner)
        .field("fireSound", &Launcher::fireSound)
        .state("reloadProgress", &Launcher::reloadProgress)
        .state("nextFireTime", &Launcher::nextFireTime)
        .state("shotsFired", &Launcher::shotsFired)
        .op("Fire", &Launcher::fire)
        .op("Reload", &Launcher::Reload);
}

} // namespace aircombat
