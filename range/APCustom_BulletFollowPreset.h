#pragma once

#include "kits/bullettime/ActionPreset.h"

namespace range {

// The range's bullet camera: rides beside the bullet in slow motion, holds behind it as it closes on a bottle,
// and cuts to a slowed view of the impact.
class APCustom_BulletFollowPreset : public bullettime::ActionPreset {
public:
    // Distance scale for placing the camera around the bullet and the impact (default 1).
    float ZoomMulti = 1.f;

    void Shoot(bullettime::Bullet& bullet) override;
    void FirstDetected(bullettime::Bullet& bullet, bullettime::BulletTarget& target, glm::vec3 point) override;
    void TargetDetected(bullettime::Bullet& bullet, bullettime::BulletTarget& target, glm::vec3 point) override;
    void TargetHited(bullettime::Bullet& bullet, bullettime::BulletTarget& target, glm::vec3 point) override;

    // Set when this preset started the follow on early detection; cleared at each shot.
    bool followStartedEarly() const { return detected; }

    static void describe(engine::TypeBuilder<APCustom_BulletFollowPreset>& t);

private:
    // Beside and behind the bullet: its right times ZoomMulti, minus its forward times ZoomMulti.
    glm::vec3 besideBullet(const bullettime::Bullet& bullet) const;

    bool detected = false;
};

} // namespace range
