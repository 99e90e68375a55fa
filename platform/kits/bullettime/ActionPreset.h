#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <glm/glm.hpp>

namespace engine {
template <typename T>
struct TypeBuilder;
}

namespace bullettime {

class ActionCamera;
class Bullet;
class BulletTarget;

// What an action camera does at the moments of a bullet's life. Derived presets decide where the camera goes;
// the base keeps the camera's detected and hit bookkeeping, and ends the action when a bullet that hit no
// target is gone. Every call does nothing without an action camera.
class ActionPreset : public engine::Behaviour {
public:
    // The camera this preset drives.
    engine::Ref<ActionCamera> actionCamera;

    // The bullet was made.
    virtual void Shoot(Bullet& bullet);
    // Right after the bullet was made: its probe found `target` on its path, at `point`.
    virtual void FirstDetected(Bullet& bullet, BulletTarget& target, glm::vec3 point);
    // In flight, once per bullet: its forward probe first found `target` ahead.
    virtual void TargetDetected(Bullet& bullet, BulletTarget& target, glm::vec3 point);
    // The bullet's ray hit `target` at `point`.
    virtual void TargetHited(Bullet& bullet, BulletTarget& target, glm::vec3 point);
    // The bullet is being removed.
    virtual void BulletDestroyed(Bullet& bullet);

    static void describe(engine::TypeBuilder<ActionPreset>& t);
};

// A plain follow: behind the bullet in slow motion, a short still at the impact.
class DefaultActionPreset : public ActionPreset {
public:
    // Real seconds of the slow-motion flight; default 3.
    float flightSeconds = 3.f;
    // Time scale of the flight and of the impact; default 0.3 and 0.2.
    float flightTimeScale = 0.3f;
    float impactTimeScale = 0.2f;
    // Real seconds of the impact shot; default 1.5.
    float impactSeconds = 1.5f;

    void Shoot(Bullet& bullet) override;
    void FirstDetected(Bullet& bullet, BulletTarget& target, glm::vec3 point) override;
    void TargetDetected(Bullet& bullet, BulletTarget& target, glm::vec3 point) override;
    void TargetHited(Bullet& bullet, BulletTarget& target, glm::vec3 point) override;

    static void describe(engine::TypeBuilder<DefaultActionPreset>& t);

private:
    void beginFollow(Bullet& bullet);
};

} // namespace bullettime
