#include "KitFixture.h"

#include "kits/rifle/FirstPersonController.h"
#include "kits/rifle/RifleInputController.h"
#include "kits/rifle/WeaponHandle.h"

#include "engine/Input.h"

namespace kits_test {
namespace {

using rifle::Rifle;
using rifle::WeaponHandle;

// A player whose camera carries a rifle with a bullet template and a muzzle.
const char* kPlayer = R"([
  {"id": "player", "name": "Player", "tag": "Player",
   "components": [{"type": "FirstPersonController", "minPitch": -60, "maxPitch": 70},
                  {"type": "WeaponHandle"}, {"type": "RifleInputController"}]},
  {"id": "cam", "name": "Camera", "parent": "player", "transform": {"position": [0, 1.6, 0]},
   "components": [{"type": "Camera", "fieldOfView": 60}]},
  {"id": "gun", "name": "Gun", "parent": "cam",
   "components": [{"type": "Rifle", "fireRate": 1.0, "magazineCount": 2, "scopeSteps": [30, 15, 5],
                   "bullet": "@round", "muzzle": "@muzzle"}]},
  {"id": "muzzle", "name": "Muzzle", "parent": "gun", "transform": {"position": [0, 0, 0.5]}}
])";
const char* kRound = R"([{"id": "round", "name": "Round", "components": [{"type": "Bullet", "lifeTime": 1}]}])";

class RifleTest : public KitTest {
protected:
    void SetUp() override {
        load(kPlayer, kRound);
        frames(1);
    }
    Rifle& gun() { return component<Rifle>("Gun"); }
    WeaponHandle& handle() { return component<WeaponHandle>("Player"); }
};

TEST_F(RifleTest, FiresOnlyPastTheFireRateAndWithACartridge) {
    int hookRuns = 0;
    Rifle::setShotHook("count", [&](Rifle&) { ++hookRuns; });

    EXPECT_TRUE(handle().fire());
    EXPECT_EQ(gun().magazineCount, 1);
    ASSERT_TRUE(gun().lastBullet);
    EXPECT_NEAR(glm::distance(gun().lastBullet->transform().position(), object("Muzzle").transform().position()), 0.f, 1e-4f);

    frames(25);  // 0.5 s: the bolt is still being worked
    EXPECT_FALSE(handle().fire());
    EXPECT_EQ(gun().magazineCount, 1);

    frames(26);  // past 1 s
    EXPECT_TRUE(handle().fire());
    EXPECT_EQ(gun().magazineCount, 0);

    frames(60);  // empty: the rate allows it, the magazine does not
    EXPECT_FALSE(handle().fire());
    EXPECT_EQ(gun().magazineCount, 0);
    EXPECT_EQ(gun().shotsFired, 2);
    EXPECT_EQ(hookRuns, 2);
}

TEST_F(RifleTest, AnInactiveRifleDoesNotFire) {
    Rifle& r = gun();
    r.setEnabled(false);
    EXPECT_FALSE(r.fire());
    r.setEnabled(true);
    object("Gun").setActive(false);
    EXPECT_FALSE(handle().fire());
    EXPECT_EQ(r.magazineCount, 2);
}

TEST_F(RifleTest, ShotHooksSeeTheShotThatEmptiesTheMagazine) {
    std::vector<int> leftAfterShot;
    Rifle::setShotHook("left", [&](Rifle& r) { leftAfterShot.push_back(r.magazineCount); });
    Rifle::setShotHook("left", [&](Rifle& r) { leftAfterShot.push_back(100 + r.magazineCount); });  // replaces
    handle().fire();
    frames(60);
    handle().fire();
    EXPECT_EQ(leftAfterShot, (std::vector<int>{101, 100}));
}

TEST_F(RifleTest, ZoomOnFlipsTheSharedFlagOnlyWithARifleInHand) {
    handle().zoomOn();
    EXPECT_TRUE(Rifle::zooming);
    handle().zoomOn();
    EXPECT_FALSE(Rifle::zooming);

    handle().zoomOn();
    handle().zoomStep(1);
    ASSERT_EQ(gun().zoomIndex, 1);
    handle().zoomOff();
    EXPECT_FALSE(Rifle::zooming);
    EXPECT_EQ(gun().zoomIndex, 0);

    handle().rifles.clear();
    handle().zoomOn();
    EXPECT_FALSE(Rifle::zooming);
    handle().toggleScope();
    EXPECT_FALSE(Rifle::zooming);
}

TEST_F(RifleTest, ZoomStepsStopAtTheFirstAndLastStep) {
    struct Case {
        std::vector<int> steps;
        int index;
    };
    for (const Case& c : std::vector<Case>{{{1}, 1}, {{1, 1, 1, 1}, 2}, {{-1}, 0}, {{1, 1, -1, -1, -1}, 0}, {{5}, 1}}) {
        gun().setZoomIndex(0);
        for (int s : c.steps) handle().zoomStep(s);
        EXPECT_EQ(gun().zoomIndex, c.index) << "after " << c.steps.size() << " steps";
    }
    gun().setZoomIndex(9);
    EXPECT_EQ(gun().zoomIndex, 2);
    gun().setZoomIndex(-3);
    EXPECT_EQ(gun().zoomIndex, 0);
}

TEST_F(RifleTest, TheViewBlendsToTheScopeStepWhileZoomedAndBack) {
    auto& cam = component<engine::Camera>("Camera");
    handle().zoomOn();
    handle().zoomStep(1);
    frames(1);
    EXPECT_LT(cam.fieldOfView, 60.f);
    EXPECT_GT(cam.fieldOfView, 15.f);
    frames(100);
    EXPECT_NEAR(cam.fieldOfView, 15.f, 0.01f);
    handle().zoomOff();
    frames(100);
    EXPECT_NEAR(cam.fieldOfView, 60.f, 0.01f);
}

TEST_F(RifleTest, LookTurnsTheBodyAndPitchesTheCameraWithinLimits) {
    auto& fps = component<rifle::FirstPersonController>("Player");
    fps.lookSpeed = 10.f;
    fps.setLookInput({3.f, -20.f});  // right, and hard down
    frames(1);
    EXPECT_NEAR(fps.yaw, 30.f, 1e-3f);
    EXPECT_FLOAT_EQ(fps.pitch, 70.f);
    glm::vec3 camForward = object("Camera").transform().forward();
    EXPECT_LT(camForward.y, -0.9f);  // positive pitch looks down
    EXPECT_NEAR(object("Player").transform().forward().x, 0.5f, 1e-4f);
    EXPECT_NEAR(object("Player").transform().forward().y, 0.f, 1e-6f);

    fps.setLookInput({0.f, 40.f});
    frames(1);
    EXPECT_FLOAT_EQ(fps.pitch, -60.f);
}

TEST_F(RifleTest, DeviceInputFiresAndTogglesTheScope) {
    e->input().pressButton("Fire2");
    frames(1);
    EXPECT_TRUE(Rifle::zooming);
    e->input().releaseButton("Fire2");
    e->input().pressButton("Fire1");
    frames(1);
    EXPECT_EQ(gun().magazineCount, 1);
    EXPECT_EQ(rifle::findWeaponHandle(*e), &handle());
    EXPECT_EQ(rifle::findActiveRifle(*e), &gun());
}

TEST_F(RifleTest, AimPointsTheMuzzleAtAPoint) {
    glm::vec3 point{12.f, 4.f, 20.f};
    ASSERT_EQ(rifle::aimActiveRifle(*e, point), "");
    engine::Transform& m = object("Muzzle").transform();
    glm::vec3 want = glm::normalize(point - m.position());
    EXPECT_GT(glm::dot(m.forward(), want), 0.99999f);
}

} // namespace
} // namespace kits_test
