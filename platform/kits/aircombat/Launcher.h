#pragma once

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

#include <memory>

namespace engine {
template <typename T>
struct TypeBuilder;
}

namespace aircombat {

// One weapon: a magazine of ammunition, a fire interval and a reload. Each shot makes a copy of the projectile
// template at the muzzle; weapons that hit at once (rays) override shoot(). An empty magazine reloads by
// itself: the reload progress is 1 when it starts and falls to 0, when the magazine is full again.
class Launcher : public engine::Behaviour {
public:
    // Rounds in the magazine; default 10.
    int ammo = 10;
    // Rounds a reload puts in; default 10.
    int magazineSize = 10;
    // Never runs out (ammunition is not counted); default off.
    bool infinite = false;
    // Seconds of game time between shots; default 0.2.
    float fireInterval = 0.2f;
    // Seconds of game time a reload takes; default 2.
    float reloadTime = 2.f;
    // Hit points one hit takes; default 25.
    int damage = 25;
    // Copied at the muzzle for each shot (a Projectile on it flies it); optional.
    engine::Ref<engine::GameObject> projectile;
    // Where shots leave, along its forward axis; default this object.
    engine::Ref<engine::GameObject> muzzle;
    // Whom the hits are credited to; by default the object of the nearest weapon controller above, else this.
    engine::Ref<engine::GameObject> owner;
    // Played once on this object's audio source, when it has one, for every shot.
    std::shared_ptr<engine::AudioClip> fireSound;

    // Run-time state.
    // 1 when a reload starts, falling to 0; 0 when not reloading.
    float reloadProgress = 0.f;
    // Game time from which the next shot may leave.
    double nextFireTime = 0.0;
    int shotsFired = 0;

    bool reloading() const { return reloadProgress > 0.f; }
    // Active, not reloading, past the interval, with a round (or infinite).
    bool canFire() const;
    // Fires one shot when the checks allow it; true when it left. The last round starts a reload.
    bool fire();
    // Empties the magazine into a reload, unless it is full, infinite or reloading already.
    void Reload();
    engine::Transform& muzzleTransform() const;

    void awake() override;
    void update() override;

    static void describe(engine::TypeBuilder<Launcher>& t);

protected:
    // What one shot does; by default a copy of the projectile template flies from the muzzle.
    virtual void shoot();
};

} // namespace aircombat
