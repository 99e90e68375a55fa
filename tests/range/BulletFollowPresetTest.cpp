/*
 * Checks what the preset writes to the action camera and the game clock at each moment of a shot:
 * firing, first detection, later detection and hit. The tests make these calls themselves on a
 * bullet that does not move, so each expected value can be tied to one call. Order matters: a hit
 * is staged differently when FirstDetected came before it, and a test that plays several shots
 * starts each one with Shoot. The clock and the level index are shared state, which the tests set
 * before the calls that depend on them.
 */
#include "RangeFixture.h"

#include "engine/base/MathConventions.h"
#include "engine/media/Camera.h"
#include "kits/bullettime/ActionCamera.h"
#include "kits/bullettime/Bullet.h"
#include "kits/bullettime/BulletTarget.h"
#include "levelplay/GlobalScripts.h"
#include "range/APCustom_BulletFollowPreset.h"

namespace {

using namespace engine;
using bullettime::ActionCamera;
using range::APCustom_BulletFollowPreset;

// An action camera with the range's preset, a bullet at (0, 1, 0) flying along +z (held still: the tests
// make the kit's calls themselves) and two bottles on its line.
class PresetTest : public rangetest::RangeTest {
protected:
    void SetUp() override {
        levelplay::GlobalScripts::reset();
        GameObject* camObject = e.createObject("ActionCamera");
        // The normal view differs from the 20 degrees of a shot, so narrowing and widening can be
        // told apart.
        camObject->addComponent<Camera>()->fieldOfView = 60.f;
        cam = camObject->addComponent<ActionCamera>();
        preset = camObject->addComponent<APCustom_BulletFollowPreset>();
        preset->actionCamera = cam;
        // The link goes both ways: the preset writes to the camera, and the camera lists the
        // preset among its own.
        cam->presets = {preset};
        GameObject* b = e.createObject("Bullet");
        b->transform().setPosition({0.f, 1.f, 0.f});
        bullet = b->addComponent<bullettime::Bullet>();
        // A disabled bullet stays at (0, 1, 0), and the expected camera positions are worked out
        // from that point.
        bullet->setEnabled(false);
        for (float z : {10.f, 20.f}) {
            // Each bottle gets a parent with its own name, because lookAtRoot is expected to be
            // the group and not the bottle.
            GameObject* root = e.createObject("Group" + std::to_string(int(z)));
            GameObject* bottle = e.createObject("Bottle");
            bottle->transform().setParent(&root->transform());
            bottle->transform().setPosition({0.f, 1.f, z});
            targets.push_back(bottle->addComponent<bullettime::BulletTarget>());
        }
        frames(1);
    }
    static void expectNear(glm::vec3 a, glm::vec3 b) { EXPECT_LT(glm::distance(a, b), 1e-4f) << a.x << "," << a.y << "," << a.z; }

    ActionCamera* cam = nullptr;
    APCustom_BulletFollowPreset* preset = nullptr;
    bullettime::Bullet* bullet = nullptr;
    std::vector<bullettime::BulletTarget*> targets;
};

TEST_F(PresetTest, ShotNarrowsTheViewOnTheBullet) {
    // Set beforehand, so that the false checked below must have been written by Shoot.
    cam->inAction = true;
    preset->Shoot(*bullet);
    EXPECT_FLOAT_EQ(cam->fovTarget, 20.f);
    EXPECT_FALSE(cam->inAction);
    EXPECT_EQ(cam->lookAtObject.get(), &bullet->gameObject());
    expectNear(cam->transform().position(), {0, 1, 0});
    EXPECT_FALSE(preset->followStartedEarly());
}

TEST_F(PresetTest, EarlyDetectionSetsUpOnceAndSecondBottleOnlyMovesTheRoot) {
    preset->Shoot(*bullet);
    preset->FirstDetected(*bullet, *targets[0], {0, 1, 10});
    EXPECT_TRUE(cam->inAction);
    EXPECT_TRUE(cam->follow);
    EXPECT_FLOAT_EQ(cam->actionDuration, 10.f);
    // The clock itself is already at 0.3 when the call returns, not only the target it moves to.
    EXPECT_FLOAT_EQ(e.time().timeScale, 0.3f);
    EXPECT_FLOAT_EQ(cam->timeScaleTarget, 0.3f);
    EXPECT_FLOAT_EQ(cam->slowMotionDuration, 3.f);
    EXPECT_FLOAT_EQ(cam->distanceMultiplier, 0.2f);
    // One unit to the bullet's right and one behind it, placed at once (the camera had detected nothing).
    expectNear(cam->targetPosition, {1, 1, -1});
    expectNear(cam->transform().position(), {1, 1, -1});
    expectNear(cam->cameraOffset, {-1, 0, 0});
    EXPECT_TRUE(preset->followStartedEarly());
    EXPECT_TRUE(cam->detected);
    EXPECT_EQ(cam->lookAtRoot.get(), e.find("Group10"));

    // A value the preset does not use: a repeated set-up would overwrite it with 3.
    cam->slowMotionDuration = 99.f;
    preset->FirstDetected(*bullet, *targets[1], {0, 1, 20});
    EXPECT_FLOAT_EQ(cam->slowMotionDuration, 99.f) << "the second call sets nothing up";
    EXPECT_EQ(cam->lookAtRoot.get(), e.find("Group20"));
}

TEST_F(PresetTest, ImpactShotsWithAndWithoutEarlyDetection) {
    // The camera stands this far before the impact: 9.85 - 5 = 4.85 for the first bottle and 19.85
    // - 5 = 14.85 for the second.
    cam->baseLength = 5.f;
    // Early detection: the impact plays at 0.3 and the view widens back to normal.
    preset->Shoot(*bullet);
    preset->FirstDetected(*bullet, *targets[0], {0, 1, 10});
    preset->TargetHited(*bullet, *targets[0], {0, 1, 9.85f});
    EXPECT_FLOAT_EQ(cam->actionDuration, 2.f);
    // From the hit on, the camera looks at the fixed impact point instead of the bullet.
    EXPECT_FALSE(cam->lookAtObject);
    EXPECT_FLOAT_EQ(e.time().timeScale, 0.3f);
    EXPECT_FLOAT_EQ(cam->slowMotionDuration, 1.6f);
    EXPECT_TRUE(cam->follow);
    // With the follow running, the new place is checked as the target position; the cut further
    // down is checked on the transform.
    expectNear(cam->targetPosition, {0, 1, 4.85f});
    expectNear(cam->lookAtPosition, {0, 1, 9.85f});
    EXPECT_FLOAT_EQ(cam->fovTarget, cam->normalFov);
    EXPECT_TRUE(cam->hit);
    expectNear(cam->hitPosition, {0, 1, 9.85f});

    // No early detection: a cut to 5 units before the impact, 0.1 for 1.6 s, a 20-degree view.
    cam->endAction();
    // This shot gets no FirstDetected, so TargetHited has to take its other branch.
    preset->Shoot(*bullet);
    preset->TargetHited(*bullet, *targets[1], {0, 1, 19.85f});
    EXPECT_FLOAT_EQ(e.time().timeScale, 0.1f);
    EXPECT_FLOAT_EQ(cam->slowMotionDuration, 1.6f);
    EXPECT_FLOAT_EQ(cam->fovTarget, 20.f);
    EXPECT_FALSE(cam->follow);
    expectNear(cam->transform().position(), {0, 1, 14.85f});
    expectNear(cam->lookAtPosition, {0, 1, 19.85f});
    EXPECT_EQ(cam->lookAtRoot.get(), e.find("Group20"));
}

TEST_F(PresetTest, LaterLevelsRideOnTheOtherSideInFlight) {
    struct Case {
        int levelIndex;
        float offsetX;
    };
    // Indices 4 and 5 stand on either side of the change: up to 4 the offset is -1, from 5 on it
    // is 1.
    for (const Case& c : {Case{0, -1.f}, Case{4, -1.f}, Case{5, 1.f}, Case{23, 1.f}}) {
        SCOPED_TRACE(c.levelIndex);
        levelplay::GlobalScripts::CurrLevelIndex = c.levelIndex;
        cam->endAction();
        // The previous case ended with FirstDetected, which leaves the clock at 0.3; without this
        // the check for an untouched clock would fail.
        e.time().timeScale = 1.f;
        preset->Shoot(*bullet);
        preset->TargetDetected(*bullet, *targets[0], {0, 1, 10});
        expectNear(cam->cameraOffset, {c.offsetX, 0, 0});
        EXPECT_FLOAT_EQ(cam->timeScaleTarget, 0.5f);
        EXPECT_FLOAT_EQ(e.time().timeScale, 1.f) << "eased towards, not set";
        EXPECT_FLOAT_EQ(cam->slowMotionDuration, 10.f);
        EXPECT_FALSE(preset->followStartedEarly());
        // The first detection of a shot always rides on the left.
        preset->Shoot(*bullet);
        preset->FirstDetected(*bullet, *targets[0], {0, 1, 10});
        expectNear(cam->cameraOffset, {-1, 0, 0});
    }
}

TEST_F(PresetTest, AfterAHitAnotherBulletsDetectionLeavesTheCameraAlone) {
    preset->Shoot(*bullet);
    preset->TargetHited(*bullet, *targets[0], {0, 1, 9.85f});
    // Taken after the hit, so the comparison covers only what the second detection does.
    const glm::vec3 offset = cam->cameraOffset;
    preset->TargetDetected(*bullet, *targets[1], {0, 1, 20});
    EXPECT_FLOAT_EQ(cam->actionDuration, 2.f);
    EXPECT_EQ(cam->cameraOffset, offset);
    EXPECT_EQ(cam->lookAtRoot.get(), e.find("Group20")) << "the base bookkeeping still runs";
}

TEST_F(PresetTest, TimeReturnsToNormalWhileTheLongActionRuns) {
    preset->Shoot(*bullet);
    preset->FirstDetected(*bullet, *targets[0], {0, 1, 10});
    // Three real seconds at 0.3, then back towards 1 although the 10-second action goes on.
    for (int i = 0; i < 140; ++i) e.frame(0.02f);
    // 140 frames of 0.02 s are 2.8 real seconds, still within the 3 of slow motion. Counted in
    // slowed time they would be only 0.84 s.
    EXPECT_LT(e.time().timeScale, 0.35f);
    // Another 0.6 s brings the total to 3.4, which leaves 0.4 s after the slow motion for the
    // clock to reach exactly 1.
    for (int i = 0; i < 30; ++i) e.frame(0.02f);
    EXPECT_FLOAT_EQ(e.time().timeScale, 1.f);
    EXPECT_TRUE(cam->actionRunning);
}

TEST_F(PresetTest, NoMomentOfAShotStartsAClockADialogStopped) {
    e.time().timeScale = 0.f;  // a bullet in flight when the pause dialog or a result dialog opened
    preset->Shoot(*bullet);
    preset->FirstDetected(*bullet, *targets[0], {0, 1, 10});
    preset->TargetDetected(*bullet, *targets[0], {0, 1, 10});
    preset->TargetHited(*bullet, *targets[0], {0, 1, 10});
    // These 2.4 real seconds outlast the 1.6 s of slow motion set by a hit, so the return to
    // normal speed is covered as well as the calls themselves.
    for (int i = 0; i < 120; ++i) e.frame(0.02f);
    EXPECT_FLOAT_EQ(e.time().timeScale, 0.f);
}

TEST_F(PresetTest, WithoutACameraNothingHappens) {
    // Only the preset's reference is cleared; the camera object lives on and shows whether
    // anything was written to it.
    preset->actionCamera.reset();
    preset->Shoot(*bullet);
    preset->FirstDetected(*bullet, *targets[0], {0, 1, 10});
    preset->TargetHited(*bullet, *targets[0], {0, 1, 10});
    EXPECT_FLOAT_EQ(e.time().timeScale, 1.f);
    EXPECT_FALSE(cam->inAction);
    EXPECT_FALSE(preset->followStartedEarly());
}

} // namespace
