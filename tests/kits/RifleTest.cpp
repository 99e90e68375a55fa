/*
 * Drives a rifle, the weapon handle that fires it and a first-person controller through whole
 * engine frames, and checks shots, zoom, view and aim by their results. Each test starts from a
 * newly loaded player, camera, gun and muzzle with one frame already run. Time moves only through
 * frames(), 0.02 s apiece, so waits are written as frame counts. Input arrives either as direct
 * calls on the handle and the controller or as named buttons and axes, which the next frame picks
 * up. Some tests load a second scene; references taken from the first must not be used after that.
 */
#include "KitFixture.h"

#include "kits/rifle/FirstPersonController.h"
#include "kits/rifle/RifleInputController.h"
#include "kits/rifle/WeaponHandle.h"

#include "engine/input/Input.h"
#include "engine/media/Audio.h"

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
// Goes to load() as the template list, not as a scene object. The rifle's "@round" refers to it by
// id, so kPlayer has to be loaded together with it.
const char* kRound = R"([{"id": "round", "name": "Round", "components": [{"type": "Bullet", "lifeTime": 1}]}])";

class RifleTest : public KitTest {
protected:
    void SetUp() override {
        load(kPlayer, kRound);
        frames(1);
    }
    // Looked up afresh on each call, so it finds the current scene's rifle after a reload; a
    // missing object or component throws and fails the test.
    Rifle& gun() { return component<Rifle>("Gun"); }
    WeaponHandle& handle() { return component<WeaponHandle>("Player"); }
};

TEST_F(RifleTest, FiresOnlyPastTheFireRateAndWithACartridge) {
    int hookRuns = 0;
    gun().setShotHook("count", [&](Rifle&) { ++hookRuns; });

    EXPECT_TRUE(handle().fire());
    EXPECT_EQ(gun().magazineCount, 1);
    ASSERT_TRUE(gun().lastBullet);

    frames(25);  // 0.5 s: the bolt is still being worked
    EXPECT_FALSE(handle().fire());
    EXPECT_EQ(gun().magazineCount, 1);

    // 25 + 26 frames make 1.02 s since the first shot. The refused pull at 0.5 s must not restart
    // the wait, or this one would come only 0.52 s after it and be refused too.
    frames(26);  // past 1 s
    EXPECT_TRUE(handle().fire());
    EXPECT_EQ(gun().magazineCount, 0);

    frames(60);  // empty: the rate allows it, the magazine does not
    EXPECT_FALSE(handle().fire());
    EXPECT_EQ(gun().magazineCount, 0);
    // Four pulls, two shots: a refused pull neither counts as a shot nor runs the hook.
    EXPECT_EQ(gun().shotsFired, 2);
    EXPECT_EQ(hookRuns, 2);
}

TEST_F(RifleTest, AnInactiveRifleDoesNotFire) {
    Rifle& r = gun();
    r.setEnabled(false);
    EXPECT_FALSE(r.fire());
    r.setEnabled(true);
    // The component is enabled again by now, so this refusal comes from the inactive object alone.
    object("Gun").setActive(false);
    EXPECT_FALSE(handle().fire());
    EXPECT_EQ(r.magazineCount, 2);
}

TEST_F(RifleTest, WhileTimeStandsStillTheTriggerDoesNothing) {
    // With a source and a clip in place the rifle has something to click with; without them the
    // silence checked below would prove nothing.
    object("Gun").addComponent<engine::AudioSource>();
    gun().emptySound = std::make_shared<engine::AudioClip>();
    engine::RecordingSoundDevice* sound = engine::audio(*e).recorder();
    ASSERT_TRUE(sound);
    int hookRuns = 0;
    gun().setShotHook("count", [&](Rifle&) { ++hookRuns; });
    e->time().timeScale = 0.f;  // the play panel, the pause dialog, a result dialog
    EXPECT_FALSE(gun().canFire());
    EXPECT_FALSE(handle().fire());
    // Pressed and not released, so that it is still down when time runs again at the end of the
    // test.
    e->input().pressButton("Fire1");
    frames(3);
    EXPECT_EQ(gun().magazineCount, 2);
    EXPECT_FALSE(gun().lastBullet);
    EXPECT_EQ(hookRuns, 0);
    gun().magazineCount = 0;
    // Drops what was recorded so far, so that the check below sees only what the pull on the empty
    // magazine adds.
    sound->takeEvents();
    EXPECT_FALSE(gun().fire());
    frames(1);
    EXPECT_TRUE(sound->takeEvents().empty()) << "not even the empty click";

    gun().magazineCount = 2;
    e->time().timeScale = 1.f;
    frames(1);  // the trigger is still held
    // One running frame gives one shot, 2 to 1; the pulls made while time stood still were not
    // saved up.
    EXPECT_EQ(gun().magazineCount, 1);
    EXPECT_EQ(hookRuns, 1);
}

TEST_F(RifleTest, TheBulletFliesAlongTheLineThroughTheReticle) {
    // The barrel sits right of and below the eye, as a rifle held to the cheek does.
    object("Gun").transform().localPosition = {0.2f, -0.15f, 0.4f};
    auto& fps = component<rifle::FirstPersonController>("Player");
    // Turned and pitched away from the world axes, so that a shot along a fixed axis would fail.
    fps.setView(25.f, 10.f);
    ASSERT_TRUE(handle().fire());
    engine::Transform& eye = object("Camera").transform();
    engine::Transform& shot = gun().lastBullet->transform();
    // Between unit vectors the dot product is the cosine of the angle; 1 - 1e-6 allows about 0.08
    // degrees.
    EXPECT_GT(glm::dot(shot.forward(), eye.forward()), 1.f - 1e-6f);
    // On the view line, level with the barrel's end.
    const glm::vec3 fromEye = shot.position() - eye.position();
    // The cross product with a unit direction is as long as the point's distance from the line, so
    // zero puts the bullet on the view line.
    EXPECT_NEAR(glm::length(glm::cross(fromEye, eye.forward())), 0.f, 1e-4f);
    // Measured along the view, bullet and muzzle are equally far from the eye. The bullet
    // therefore starts beside the muzzle, not in it: the muzzle lies 0.2 to the right of the line
    // and 0.15 below it.
    EXPECT_NEAR(glm::dot(fromEye, eye.forward()), glm::dot(object("Muzzle").transform().position() - eye.position(), eye.forward()), 1e-4f);
}

TEST_F(RifleTest, ShotHooksBelongToTheirRifle) {
    // A second rifle's hooks are its own, and a new scene's rifles start with none.
    load(R"([{"name": "Other", "components": [{"type": "Rifle", "fireRate": 0}]}])");
    // Valid only until the next load() replaces the scene; after that the test reads nothing but
    // the local counter.
    auto& other = component<Rifle>("Other");
    int runs = 0;
    other.setShotHook("count", [&](Rifle&) { ++runs; });
    load(kPlayer, kRound);
    frames(1);
    EXPECT_TRUE(handle().fire());
    EXPECT_EQ(runs, 0);
}

TEST_F(RifleTest, ShotHooksSeeTheShotThatEmptiesTheMagazine) {
    std::vector<int> leftAfterShot;
    gun().setShotHook("left", [&](Rifle& r) { leftAfterShot.push_back(r.magazineCount); });
    gun().setShotHook("left", [&](Rifle& r) { leftAfterShot.push_back(100 + r.magazineCount); });  // replaces
    handle().fire();
    // 1.2 s, enough to get past the fire rate of 1 s.
    frames(60);
    handle().fire();
    // The hook runs after the cartridge is spent: two cartridges leave 1, then 0, and the added
    // 100 marks the second hook. A bare 1 or 0 in the list would mean that the replaced hook still
    // ran.
    EXPECT_EQ(leftAfterShot, (std::vector<int>{101, 100}));
}

TEST_F(RifleTest, ZoomOnFlipsTheSharedFlagOnlyWithARifleInHand) {
    handle().zoomOn();
    EXPECT_TRUE(handle().zooming);
    // zoomOn() toggles: called while zoomed, it ends the zoom. zoomOff() also puts the scope back
    // to step 0.
    handle().zoomOn();
    EXPECT_FALSE(handle().zooming);

    handle().zoomOn();
    handle().zoomStep(1);
    ASSERT_EQ(gun().zoomIndex, 1);
    handle().zoomOff();
    EXPECT_FALSE(handle().zooming);
    EXPECT_EQ(gun().zoomIndex, 0);

    handle().rifles.clear();
    handle().zoomOn();
    EXPECT_FALSE(handle().zooming);
    handle().toggleScope();
    EXPECT_FALSE(handle().zooming);
}

TEST_F(RifleTest, ZoomStepsStopAtTheFirstAndLastStep) {
    struct Case {
        std::vector<int> steps;
        int index;
    };
    // Three scope steps give the indices 0 to 2. From 0, {1, 1, -1, -1, -1} goes 1, 2, 1, 0 and
    // stays at 0, and a single call with 5 moves one step, not five.
    for (const Case& c : std::vector<Case>{{{1}, 1}, {{1, 1, 1, 1}, 2}, {{-1}, 0}, {{1, 1, -1, -1, -1}, 0}, {{5}, 1}}) {
        gun().setZoomIndex(0);
        for (int s : c.steps) handle().zoomStep(s);
        EXPECT_EQ(gun().zoomIndex, c.index) << "after " << c.steps.size() << " steps";
    }
    // Set directly, the index is clamped as well: 9 becomes 2 and -3 becomes 0.
    gun().setZoomIndex(9);
    EXPECT_EQ(gun().zoomIndex, 2);
    gun().setZoomIndex(-3);
    EXPECT_EQ(gun().zoomIndex, 0);
}

TEST_F(RifleTest, TheViewBlendsToTheScopeStepWhileZoomedAndBack) {
    auto& cam = component<engine::Camera>("Camera");
    handle().zoomOn();
    handle().zoomStep(1);
    // One frame must land strictly between 60 and the 15 degrees of step 1, which shows a blend
    // and not a jump; 100 frames, 2 s, are enough to finish it.
    frames(1);
    EXPECT_LT(cam.fieldOfView, 60.f);
    EXPECT_GT(cam.fieldOfView, 15.f);
    frames(100);
    EXPECT_NEAR(cam.fieldOfView, 15.f, 0.01f);
    handle().zoomOff();
    frames(100);
    EXPECT_NEAR(cam.fieldOfView, 60.f, 0.01f);
}

TEST_F(RifleTest, WhileTimeStandsStillThePlayerDoesNotTurnOrWalk) {
    auto& fps = component<rifle::FirstPersonController>("Player");
    e->time().timeScale = 0.f;
    // Straight from the devices, and latched by another scheme.
    e->input().setAxis("Mouse X", 5.f);
    e->input().setAxis("Vertical", 1.f);
    frames(5);
    fps.setLookInput({3.f, 2.f});
    fps.move({0.f, 0.f, 1.f});
    frames(5);
    // Exactly zero: neither the axes nor the latched look and move may have leaked into the pose.
    EXPECT_FLOAT_EQ(fps.yaw, 0.f);
    EXPECT_FLOAT_EQ(fps.pitch, 0.f);
    EXPECT_EQ(object("Player").transform().position(), glm::vec3(0.f));
    e->input().pressButton("Fire2");
    frames(1);
    EXPECT_FALSE(handle().zooming);
}

TEST_F(RifleTest, LookTurnsTheBodyAndPitchesTheCameraWithinLimits) {
    auto& fps = component<rifle::FirstPersonController>("Player");
    fps.lookSpeed = 10.f;
    fps.setLookInput({3.f, -20.f});  // right, and hard down
    // Look input is multiplied by lookSpeed and not by the frame time: 3 x 10 turns 30 degrees in
    // one frame. Looking down raises the pitch, and 20 x 10 = 200 is cut to maxPitch, 70.
    frames(1);
    EXPECT_NEAR(fps.yaw, 30.f, 1e-3f);
    EXPECT_FLOAT_EQ(fps.pitch, 70.f);
    glm::vec3 camForward = object("Camera").transform().forward();
    EXPECT_LT(camForward.y, -0.9f);  // positive pitch looks down
    // The sine of 30 degrees. Only the camera takes the pitch, so the body's forward stays level.
    EXPECT_NEAR(object("Player").transform().forward().x, 0.5f, 1e-4f);
    EXPECT_NEAR(object("Player").transform().forward().y, 0.f, 1e-6f);

    fps.setLookInput({0.f, 40.f});
    frames(1);
    // 40 x 10 = 400 degrees up from 70 would give -330; minPitch stops it at -60.
    EXPECT_FLOAT_EQ(fps.pitch, -60.f);
}

TEST_F(RifleTest, DeviceInputFiresAndTogglesTheScope) {
    e->input().pressButton("Fire2");
    frames(1);
    EXPECT_TRUE(handle().zooming);
    e->input().releaseButton("Fire2");
    e->input().pressButton("Fire1");
    frames(1);
    EXPECT_EQ(gun().magazineCount, 1);
    EXPECT_EQ(rifle::findWeaponHandle(*e), &handle());
    EXPECT_EQ(rifle::findActiveRifle(*e), &gun());
}

TEST_F(RifleTest, AimPutsTheReticleOnThePoint) {
    object("Gun").transform().localPosition = {0.2f, -0.15f, 0.4f};
    // One point up to the right, one below the eye's height of 1.6, and one behind the starting
    // view, which makes the player turn round.
    for (glm::vec3 point : {glm::vec3{12.f, 4.f, 20.f}, glm::vec3{-3.f, 0.2f, 25.f}, glm::vec3{0.f, 1.7f, -8.f}}) {
        ASSERT_EQ(rifle::aimActiveRifle(*e, point), "");
        const engine::Ray line = gun().shotLine();
        const glm::vec3 to = point - line.origin;
        EXPECT_NEAR(glm::length(glm::cross(to, line.direction)), 0.f, 1e-3f) << "the line passes through the point";
        // The cross product is also zero for a point straight behind the origin; the positive dot
        // product rules out aiming exactly away from it.
        EXPECT_GT(glm::dot(to, line.direction), 0.f);
        const engine::Transform& eye = object("Camera").transform();
        EXPECT_GT(glm::dot(eye.forward(), glm::normalize(point - eye.position())), 1.f - 1e-6f);
    }
}

TEST_F(RifleTest, KitFlagsStartCleanInEveryScene) {
    // The fixture resets the flags only as a test begins and ends, so a reset during load() has to
    // come from the kits attached here.
    rifle::attach(*e);
    bullettime::attach(*e);
    handle().zoomOn();
    Rifle::showOverlay = false;  // a result dialog was open
    bullettime::BulletTarget::impactArmed = false;
    load(kPlayer, kRound);
    frames(1);
    EXPECT_FALSE(handle().zooming);
    EXPECT_FALSE(gun().zoomed());
    EXPECT_TRUE(Rifle::showOverlay);
    EXPECT_TRUE(bullettime::BulletTarget::impactArmed);
}

} // namespace
} // namespace kits_test
