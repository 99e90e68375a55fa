/*
 * Turns the events of a bullet's flight into camera moves. The base preset records on the camera
 * what was detected or hit, and the default preset adds the framing and slow motion, then hands on
 * to the base. A bullet calls Shoot first, then a detection or a hit, and BulletDestroyed last.
 * The camera's inAction, detected and hit flags link these calls and decide whether a later one
 * still acts.
 */
#include "ActionPreset.h"

#include "ActionCamera.h"
#include "Bullet.h"
#include "BulletTarget.h"

#include "engine/core/TypeRegistry.h"

namespace bullettime {

namespace {

engine::GameObject* rootOf(BulletTarget& target) { return &target.transform().root()->gameObject(); }

} // namespace

void ActionPreset::Shoot(Bullet&) {}

void ActionPreset::FirstDetected(Bullet&, BulletTarget& target, glm::vec3) {
    ActionCamera* cam = actionCamera.get();
    if (!cam) return;
    cam->detected = true;
    cam->lookAtRoot = rootOf(target);
}

void ActionPreset::TargetDetected(Bullet&, BulletTarget& target, glm::vec3) {
    ActionCamera* cam = actionCamera.get();
    if (!cam) return;
    cam->detected = true;
    cam->lookAtRoot = rootOf(target);
}

void ActionPreset::TargetHited(Bullet&, BulletTarget& target, glm::vec3 point) {
    ActionCamera* cam = actionCamera.get();
    if (!cam) return;
    cam->hit = true;
    cam->lookAtRoot = rootOf(target);
    cam->hitPosition = point;
}

void ActionPreset::BulletDestroyed(Bullet&) {
    ActionCamera* cam = actionCamera.get();
    // After a hit the impact shot must outlive the bullet, so only a bullet without a reported hit
    // ends the action here.
    if (!cam || cam->hit) return;
    cam->endAction();
    cam->timeScaleTarget = 1.f;
}

void ActionPreset::describe(engine::TypeBuilder<ActionPreset>& t) { t.field("actionCamera", &ActionPreset::actionCamera); }

void DefaultActionPreset::Shoot(Bullet& bullet) {
    ActionCamera* cam = actionCamera.get();
    if (!cam) return;
    cam->fovTarget = 30.f;
    // Clearing this lets beginFollow start for the new bullet even if an earlier action left it
    // set.
    cam->inAction = false;
    cam->lookAtObject = &bullet.gameObject();
    engine::Transform& b = bullet.transform();
    cam->placeAt(b.position() - b.forward() * 2.f + glm::vec3(0.f, 0.3f, 0.f), false);
}

void DefaultActionPreset::beginFollow(Bullet& bullet) {
    ActionCamera* cam = actionCamera.get();
    if (!cam || cam->inAction) return;
    engine::Transform& b = bullet.transform();
    cam->lookAtObject = &bullet.gameObject();
    cam->follow = true;
    // With the defaults 3 + 1.5 + 5 = 9.5 real seconds, longer than the slow motion, so the view
    // holds until an impact restarts the action.
    cam->startAction(flightSeconds + impactSeconds + 5.f);
    // By default 3 real seconds at scale 0.3 cover about 0.9 game seconds, or 270 units at speed
    // 300.
    cam->slowMotionNow(flightTimeScale, flightSeconds);
    cam->distanceMultiplier = 0.4f;
    cam->cameraOffset = {0.f, 0.3f, 0.f};
    // The base sets detected only after this call, so a first detection cuts to the bullet and a
    // later one blends.
    cam->placeAt(b.position() - b.forward() * 2.f, cam->detected);
}

void DefaultActionPreset::FirstDetected(Bullet& bullet, BulletTarget& target, glm::vec3 point) {
    beginFollow(bullet);
    ActionPreset::FirstDetected(bullet, target, point);
}

void DefaultActionPreset::TargetDetected(Bullet& bullet, BulletTarget& target, glm::vec3 point) {
    if (ActionCamera* cam = actionCamera.get(); cam && !cam->hit) beginFollow(bullet);
    ActionPreset::TargetDetected(bullet, target, point);
}

void DefaultActionPreset::TargetHited(Bullet& bullet, BulletTarget& target, glm::vec3 point) {
    if (ActionCamera* cam = actionCamera.get()) {
        cam->startAction(impactSeconds);
        // While an object is set, its position overwrites lookAtPosition, so it must go for the
        // view to stay on the impact point.
        cam->lookAtObject.reset();
        cam->slowMotionNow(impactTimeScale, impactSeconds);
        cam->follow = false;
        cam->placeAt(point - bullet.transform().forward() * 4.f + glm::vec3(0.f, 0.5f, 0.f), false);
        cam->lookAtPosition = point;
    }
    ActionPreset::TargetHited(bullet, target, point);
}

void DefaultActionPreset::describe(engine::TypeBuilder<DefaultActionPreset>& t) {
    t.field("flightSeconds", &DefaultActionPreset::flightSeconds)
        .field("flightTimeScale", &DefaultActionPreset::flightTimeScale)
        .field("impactTimeScale", &DefaultActionPreset::impactTimeScale)
        .field("impactSeconds", &DefaultActionPreset::impactSeconds);
}

} // namespace bullettime
