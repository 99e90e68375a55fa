/*
 * Steers the shared action camera through a bullet's flight, one override for each stage: the
 * shot, the first detection, the closer detection and the hit. The private flag detected links the
 * stages: Shoot clears it, FirstDetected sets it when it starts the follow, and TargetHited picks
 * its view by it. Without a camera each override returns at once and skips the base class as well.
 */
#include "APCustom_BulletFollowPreset.h"

#include "levelplay/GlobalScripts.h"

#include "engine/core/TypeRegistry.h"
#include "kits/bullettime/ActionCamera.h"
#include "kits/bullettime/Bullet.h"
#include "kits/bullettime/BulletTarget.h"

namespace range {

glm::vec3 APCustom_BulletFollowPreset::besideBullet(const bullettime::Bullet& bullet) const {
    const engine::Transform& t = bullet.transform();
    // With ZoomMulti 2 the camera stands 2 units to the right and 2 behind, so the value changes
    // the distance but not the angle.
    return t.position() + t.right() * ZoomMulti - t.forward() * ZoomMulti;
}

void APCustom_BulletFollowPreset::Shoot(bullettime::Bullet& bullet) {
    bullettime::ActionCamera* cam = actionCamera.get();
    if (!cam) return;
    // Cleared for every shot; a value left from the last one would make TargetHited ease in after
    // a flight that had no early follow.
    detected = false;
    cam->fovTarget = 20.f;
    cam->inAction = false;
    cam->lookAtObject = &bullet.gameObject();
    cam->placeAt(bullet.transform().position(), false);
}

void APCustom_BulletFollowPreset::FirstDetected(bullettime::Bullet& bullet, bullettime::BulletTarget& target, glm::vec3 point) {
    bullettime::ActionCamera* cam = actionCamera.get();
    if (!cam) return;
    // A camera already in action is left as it is, and detected then stays false, so the hit is
    // shown with the cut.
    if (!cam->inAction) {
        cam->lookAtObject = &bullet.gameObject();
        cam->follow = true;
        cam->startAction(10.f);
        cam->slowMotionNow(0.3f, 3.f);
        cam->distanceMultiplier = 0.2f;
        // cam->detected is the camera's own flag, separate from this preset's detected, which is
        // set two lines below.
        cam->placeAt(besideBullet(bullet), cam->detected);
        cam->cameraOffset = {-1.f, 0.f, 0.f};
        detected = true;
    }
    ActionPreset::FirstDetected(bullet, target, point);
}

void APCustom_BulletFollowPreset::TargetDetected(bullettime::Bullet& bullet, bullettime::BulletTarget& target, glm::vec3 point) {
    bullettime::ActionCamera* cam = actionCamera.get();
    if (!cam) return;
    // Once the camera has its hit, a further detection must not pull it back to the bullet; only
    // the base class still hears of it.
    if (!cam->hit) {
        cam->follow = true;
        cam->startAction(10.f);
        cam->slowMotionTowards(0.5f, 10.f);
        cam->distanceMultiplier = 0.2f;
        cam->placeAt(besideBullet(bullet), cam->detected);
        // From the sixth level on the camera rides on the other side of the bullet.
        cam->cameraOffset = levelplay::GlobalScripts::CurrLevelIndex > 4 ? glm::vec3(1.f, 0.f, 0.f) : glm::vec3(-1.f, 0.f, 0.f);
    }
    ActionPreset::TargetDetected(bullet, target, point);
}

void APCustom_BulletFollowPreset::TargetHited(bullettime::Bullet& bullet, bullettime::BulletTarget& target, glm::vec3 point) {
    bullettime::ActionCamera* cam = actionCamera.get();
    if (!cam) return;
    // The viewpoint lies on the bullet's line, short of the impact: 5 units back at ZoomMulti 1,
    // 10 at ZoomMulti 2.
    const glm::vec3 back = point - bullet.transform().forward() * 5.f * ZoomMulti;
    if (detected) {
        // The follow began early: ease into the impact.
        cam->startAction(2.f);
        // The bullet is dropped as the object to look at, since the view now belongs to the fixed
        // impact point.
        cam->lookAtObject.reset();
        cam->slowMotionNow(0.3f, 1.6f);
        cam->follow = true;
        cam->targetPosition = back;
        cam->lookAtPosition = point;
        cam->fovTarget = cam->normalFov;
    } else {
        // No early detection: cut straight to the impact.
        cam->fovTarget = 20.f;
        cam->startAction(2.f);
        cam->lookAtObject.reset();
        cam->slowMotionNow(0.1f, 1.6f);
        cam->follow = false;
        cam->placeAt(back, false);
        cam->lookAtPosition = point;
    }
    ActionPreset::TargetHited(bullet, target, point);
}

void APCustom_BulletFollowPreset::describe(engine::TypeBuilder<APCustom_BulletFollowPreset>& t) {
    t.field("ZoomMulti", &APCustom_BulletFollowPreset::ZoomMulti).state("detected", &APCustom_BulletFollowPreset::detected);
}

} // namespace range
