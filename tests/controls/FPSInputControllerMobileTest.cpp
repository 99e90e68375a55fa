/*
 * Plays the mobile input bridge in a small scene with a real rifle, weapon handle and HUD objects.
 * Tests feed touches, axes and buttons to the engine, run frames, and read the outcome from the
 * rifle, the bullet counter, the notice and the zoom slider. The slider and the scope act on each
 * other: moving the slider steps the rifle's zoom, and raising or lowering the scope shows, hides
 * and repositions the slider. The last two tests cover the camera roll, once together with the
 * scope and once alone.
 */
#include "ControlsFixture.h"

#include "controls/CamLook.h"

#include "engine/base/MathConventions.h"
#include "engine/interface/Ui.h"
#include "kits/rifle/FirstPersonController.h"
#include "kits/rifle/WeaponHandle.h"
#include "kits/touch/TouchButton.h"

#include <fmt/format.h>

using controls::CamLook;
using engine::TouchPhase;
using namespace controls_test;

namespace {

// The player with the bridge, a rifle and the HUD pieces the bridge drives, on a 1280 x 720 screen. Pads in
// touch space: shoot around (1180, 100), scope around (1000, 100). The on-screen fire button (disabled until
// ActiveButton) sits around (640, 80), the jump button around (800, 80).
std::string bridgeScene(int magazine, bool withSlider = true) {
    // Doubled braces come out as single ones in the JSON. The two plain placeholders take, in
    // order, the line that names the slider, or nothing, and the magazine size. The touch buttons
    // follow from their anchors: the fire button hangs at half the width, 640, with offsets -60 to
    // 60 and 20 to 140, so it covers x 580 to 700 and y 20 to 140. Tests touch fixed points, so a
    // moved rectangle means moving those points too.
    return fmt::format(R"([
      {{"id": "player", "name": "Player", "tag": "Player", "components": [
        {{"type": "FirstPersonController"}},
        {{"type": "WeaponHandle"}},
        {{"type": "FPSInputControllerMobile",
          "touchMove": {{"Position": 7, "ButtonArea": [20, -20, 300, 300]}},
          "touchAim": {{"Position": 6, "ButtonArea": [-20, 0, 500, 300]}},
          "touchShoot": {{"Position": 8, "ButtonArea": [-20, -20, 160, 160]}},
          "touchZoom": {{"Position": 8, "ButtonArea": [-200, -20, 160, 160]}},
          "touchJump": {{"Position": 8, "ButtonArea": [-380, -20, 160, 160]}},
          {}
          "bulletButton": "@fire", "NoBullet": "@notice", "showBullet": "@count:UiText"}}]}},
      {{"id": "gun", "name": "Gun", "parent": "player", "components": [
        {{"type": "Rifle", "magazineCount": {}, "fireRate": 1}}]}},
      {{"id": "slider", "name": "ZoomSlider", "components": [
        {{"type": "UiSlider", "minValue": 0, "maxValue": 4,
          "onValueChanged": [{{"target": "@player:FPSInputControllerMobile", "op": "changeZoom"}}]}}]}},
      {{"id": "count", "name": "BulletText", "components": [{{"type": "UiText", "text": "-"}}]}},
      {{"id": "notice", "name": "NoBullet", "active": false, "components": [{{"type": "UiText", "text": "No bullets"}}]}},
      {{"id": "fire", "name": "FireButton", "components": [
        {{"type": "UiRect", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "offsetMin": [-60, 20], "offsetMax": [60, 140]}},
        {{"type": "TouchButton", "enabled": false, "buttonName": "Fire1"}}]}},
      {{"id": "jump", "name": "JumpButton", "components": [
        {{"type": "UiRect", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "offsetMin": [100, 20], "offsetMax": [220, 140]}},
        {{"type": "TouchButton", "buttonName": "Jump"}}]}},
      {{"id": "look", "name": "LookArea", "components": [
        {{"type": "UiRect", "anchorMin": [0.5, 0.5], "anchorMax": [1, 1]}},
        {{"type": "TouchStick", "horizontalAxis": "Mouse X", "verticalAxis": "Mouse Y", "mode": 1, "sensitivity": 0.1}}]}},
      {{"id": "stick", "name": "MoveStick", "components": [
        {{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0.3, 0.5]}},
        {{"type": "TouchStick", "radius": 100}}]}}
    ])",
                       withSlider ? R"("slider": "@slider:UiSlider",)" : "", magazine);
}

class Bridge : public ControlsTest {
protected:
    // The extra frame lets the components start, so that a test finds the slider hidden and the
    // magazine already on the counter before it sends any input.
    void loadBridge(int magazine, bool withSlider = true) {
        load(bridgeScene(magazine, withSlider));
        frames(1);
    }
    FPSInputControllerMobile& bridge() { return component<FPSInputControllerMobile>("Player"); }
    rifle::Rifle& gun() { return component<rifle::Rifle>("Gun"); }
    rifle::FirstPersonController& motor() { return component<rifle::FirstPersonController>("Player"); }
    bool noticeShown() { return object("NoBullet").activeSelf(); }
    std::string counter() { return component<engine::UiText>("BulletText").text; }
    // Read through the type registry, so the string must match the name the field is registered
    // under.
    bool zoom() { return e->registry().typeOf(bridge())->findField("zoom")->read(&bridge()).get<bool>(); }
    // Presses "Fire1" for one frame, as the left mouse button would.
    void clickFire1() {
        // Both calls come before the frame runs; the press is still seen in that frame, and
        // nothing stays held for the one after.
        e->input().pressButton("Fire1");
        e->input().releaseButton("Fire1");
    }
};

} // namespace

TEST_F(Bridge, StartsWithTheScopeDownAndTheMagazineOnTheCounter) {
    loadBridge(7);
    EXPECT_FALSE(zoom());
    EXPECT_FALSE(object("ZoomSlider").activeSelf());
    EXPECT_EQ(FPSInputControllerMobile::bulletCount, 7);
    EXPECT_EQ(counter(), "7");
    // The scene sets neither reference; by now the bridge holds the components of the Player
    // object.
    EXPECT_EQ(bridge().gunHanddle.get(), &component<rifle::WeaponHandle>("Player"));
    EXPECT_EQ(bridge().FPSmotor.get(), &motor());
}

// Every press starts its own two-second countdown, and none cancels another. The presses are seen
// at about t0, t0 + 1.55 and t0 + 2.55, so the notice goes at t0 + 2, comes back with the third
// press, and is closed at about t0 + 3.55 by the second press's countdown, a second before the
// third one's would end.
TEST_F(Bridge, FireWithNoBulletsShowsTheNoticeAndEachPressHidesItTwoSecondsLater) {
    loadBridge(0);
    const double t0 = e->time().time + 0.05;  // the frame the first press is seen in
    clickFire1();
    frames(1, 0.05f);
    EXPECT_TRUE(noticeShown());
    EXPECT_FALSE(object("BulletText").activeSelf());
    // The trailing space belongs to the logged line, and logCount compares whole lines.
    EXPECT_EQ(logCount("Dont shoot "), 1);

    runUntil(t0 + 1.5);
    clickFire1();
    frames(1, 0.05f);
    EXPECT_EQ(logCount("Dont shoot "), 2);
    runUntil(t0 + 1.9);
    EXPECT_TRUE(noticeShown());
    runUntil(t0 + 2.1);
    EXPECT_FALSE(noticeShown()) << "the second press does not extend the first one's notice";

    runUntil(t0 + 2.5);
    clickFire1();
    frames(1, 0.05f);
    EXPECT_TRUE(noticeShown());
    runUntil(t0 + 3.4);
    EXPECT_TRUE(noticeShown());
    runUntil(t0 + 3.6);
    EXPECT_FALSE(noticeShown()) << "hidden early by the second press's schedule";
    // The counter stays hidden after the notice closed, and nothing was ever fired.
    EXPECT_FALSE(object("BulletText").activeSelf());
    EXPECT_EQ(gun().shotsFired, 0);
}

TEST_F(Bridge, TheNoBulletsNoticeHidesInRealTimeWhileTimeStandsStill) {
    loadBridge(0);
    clickFire1();
    frames(1, 0.05f);
    ASSERT_TRUE(noticeShown());
    // The level ends on the empty magazine: its dialog stops the clock.
    e->time().timeScale = 0.f;
    // Counted in frames, because runUntil waits for game time, which does not advance here. 30
    // frames of 0.05 s make 1.5 s, short of the two seconds; 12 more make 2.1 s.
    frames(30, 0.05f);
    EXPECT_TRUE(noticeShown());
    frames(12, 0.05f);
    EXPECT_FALSE(noticeShown());
}

TEST_F(Bridge, FireWithBulletsFiresOnceAndShowsWhatIsLeft) {
    loadBridge(3);
    clickFire1();
    frames(1);
    EXPECT_EQ(gun().shotsFired, 1);
    EXPECT_EQ(FPSInputControllerMobile::bulletCount, 2);
    EXPECT_EQ(counter(), "2");

    // Between shots the bolt is still working: nothing leaves and the counter stays.
    clickFire1();
    frames(1);
    EXPECT_EQ(gun().shotsFired, 1);
    EXPECT_EQ(counter(), "2");
    EXPECT_FALSE(noticeShown());

    // A semi-automatic rifle does not count down the shared counter.
    gun().semiAutomatic = true;
    // Clears the wait after the first shot, which at a fire rate of 1 would otherwise swallow this
    // click too.
    gun().nextFireTime = 0.0;
    clickFire1();
    frames(1);
    EXPECT_EQ(gun().shotsFired, 2);
    EXPECT_EQ(counter(), "2");
}

TEST_F(Bridge, ScopeTogglesFromFire2AndFromAFingerLiftedOverTheScopePad) {
    loadBridge(3);
    struct Step {
        const char* what;
        bool fire2;
        bool liftOverPad;
        bool zoomAfter;
    };
    // The state carries over from row to row. The two rows with both inputs start from opposite
    // states, once with the scope down and once up, and must each end where they began.
    const std::vector<Step> steps = {
        {"Fire2", true, false, true},
        {"finger lifted over the scope pad", false, true, false},
        {"both in one frame toggle twice", true, true, false},
        {"Fire2 again", true, false, true},
        {"both again", true, true, true},
    };
    for (const Step& s : steps) {
        if (s.fire2) {
            e->input().pressButton("Fire2");
            e->input().releaseButton("Fire2");
        }
        if (s.liftOverPad) finger(TouchPhase::Ended, {1000, 100});
        else noFingers();
        frames(1);
        EXPECT_EQ(zoom(), s.zoomAfter) << s.what;
        EXPECT_EQ(component<rifle::WeaponHandle>("Player").zooming, s.zoomAfter) << s.what;
        // The slider's visibility is checked one frame after the toggle, and that frame runs
        // without a touch so that the lift is not offered again.
        noFingers();
        frames(1);
        EXPECT_EQ(object("ZoomSlider").activeSelf(), s.zoomAfter) << s.what << ": the slider follows";
    }
}

TEST_F(Bridge, TheSliderFollowsTheScopeDownAndTheNextStepStartsFromTheFirst) {
    loadBridge(3);
    auto& slider = component<engine::UiSlider>("ZoomSlider");
    auto& handle = component<rifle::WeaponHandle>("Player");
    // Two frames: the first toggles the scope, the second lets the slider follow.
    auto fire2 = [&] {
        e->input().pressButton("Fire2");
        e->input().releaseButton("Fire2");
        frames(2);
    };
    fire2();
    // Setting the value calls changeZoom through the slider's onValueChanged, so the rifle has the
    // new step without another frame.
    slider.setValue(2.f);
    ASSERT_EQ(gun().zoomIndex, 2);
    fire2();  // the scope goes down: the rifle is back on its first step, and so is the slider
    EXPECT_FALSE(object("ZoomSlider").activeSelf());
    EXPECT_FLOAT_EQ(slider.value(), 0.f);
    EXPECT_EQ(gun().zoomIndex, 0);
    // The slider restarts from 0, so a value of 1 is one step up. Counted from the old 2 it would
    // be a step down.
    fire2();
    slider.setValue(1.f);
    EXPECT_EQ(gun().zoomIndex, 1) << "one unit up is the second step, not a step counted from the old position";

    // Down by another control (a kit switch, an empty magazine) and up again the same way.
    handle.zoomOff();
    frames(1);
    EXPECT_FLOAT_EQ(slider.value(), 0.f);
    handle.zoomOn();
    // Sets the step on the rifle directly, past the slider, which must pick up 2 on the next
    // frame. The move to 3 then counts as a single step.
    gun().setZoomIndex(2);
    frames(1);
    EXPECT_FLOAT_EQ(slider.value(), 2.f) << "the slider shows the step the scope came up on";
    slider.setValue(3.f);
    EXPECT_EQ(gun().zoomIndex, 3);
    // The scope itself stays up here; hiding the overlay alone must take the slider away. The flag
    // is static, and the fixture sets it back after the test.
    rifle::Rifle::showOverlay = false;  // a result dialog took the scope picture away
    frames(1);
    EXPECT_FALSE(object("ZoomSlider").activeSelf());
}

TEST_F(Bridge, WhileTimeStandsStillNothingFiresTurnsOrScopes) {
    loadBridge(3);
    // Enables the on-screen fire button first, so that its finger below is held back by the
    // stopped clock and not by a disabled button.
    ASSERT_TRUE(e->callOperation(bridge(), "ActiveButton"));
    e->time().timeScale = 0.f;  // the play panel, the pause dialog, a result dialog
    e->input().setAxis("Mouse X", 4.f);
    e->input().setAxis("Horizontal", 1.f);
    // Fingers on the shoot pad, the scope pad and the fire button; Fire1 and Fire2 from the devices.
    std::vector<engine::Touch> fingers(3);
    fingers[0] = {1, TouchPhase::Began, {1180, 100}, {}};
    fingers[1] = {2, TouchPhase::Began, {1000, 100}, {}};
    fingers[2] = {3, TouchPhase::Began, {640, 80}, {}};
    e->input().setTouches(fingers);
    e->input().pressButton("Fire2");
    clickFire1();
    frames(1);
    // Lifting matters as much as touching: a finger that ends over the scope pad is what toggles
    // the scope in play.
    for (auto& f : fingers) f.phase = TouchPhase::Ended;
    e->input().setTouches(fingers);
    e->input().releaseButton("Fire2");
    frames(3);
    EXPECT_EQ(gun().shotsFired, 0);
    EXPECT_EQ(gun().magazineCount, 3);
    EXPECT_EQ(counter(), "3");
    EXPECT_FALSE(noticeShown());
    EXPECT_FALSE(zoom());
    EXPECT_FALSE(component<rifle::WeaponHandle>("Player").zooming);
    EXPECT_FLOAT_EQ(motor().yaw, 0.f);
    EXPECT_EQ(object("Player").transform().position(), glm::vec3(0.f));

    e->time().timeScale = 1.f;  // back in play, the same controls work
    noFingers();
    clickFire1();
    // The axes set before the stop are still held, so with the clock running again the yaw has to
    // grow.
    frames(2);
    EXPECT_EQ(gun().shotsFired, 1);
    EXPECT_GT(motor().yaw, 0.f);
}

// The slider in this scene has no whole-number setting, so fractions reach changeZoom and are cut
// off there: 3.7 gives step 3, and 1.2 then goes two steps down to 1.
TEST_F(Bridge, ChangeZoomStepsOncePerWholeSliderUnit) {
    loadBridge(3);
    auto& slider = component<engine::UiSlider>("ZoomSlider");
    slider.setValue(3.7f);
    EXPECT_EQ(gun().zoomIndex, 3);
    slider.setValue(1.2f);
    EXPECT_EQ(gun().zoomIndex, 1);
    // Holds the whole part of the last value, the base from which the next change is counted.
    EXPECT_EQ(e->registry().typeOf(bridge())->findField("lastvalue")->read(&bridge()).get<int>(), 1);
    // Only whole units count: 1.2 -> 1.9 changes nothing.
    slider.setValue(1.9f);
    EXPECT_EQ(gun().zoomIndex, 1);
}

TEST_F(Bridge, PadsAndOnScreenControlsDriveThePlayer) {
    loadBridge(5);
    // A finger resting on the shoot pad fires at the rifle's own rate (1 s).
    finger(TouchPhase::Began, {1180, 100});
    frames(1);
    EXPECT_EQ(gun().shotsFired, 1);
    e->input().setTouches({});
    finger(TouchPhase::Stationary, {1180, 100});
    // 1.1 s is just over one firing interval, so the resting finger adds exactly one shot; a third
    // would need two full seconds.
    runUntil(e->time().time + 1.1, 0.02f);
    EXPECT_EQ(gun().shotsFired, 2);
    finger(TouchPhase::Ended, {1180, 100});
    frames(1);
    noFingers();
    frames(1);

    // The jump button, the move stick and the look area, all at once with three fingers.
    auto three = [&](TouchPhase phase, glm::vec2 stickAt, glm::vec2 lookAt) {
        std::vector<engine::Touch> list(3);
        list[0] = {1, phase, {800, 80}, {}};
        list[1] = {2, phase, stickAt, {}};
        list[2] = {3, phase, lookAt, {}};
        e->input().setTouches(list);
    };
    // By their anchors the three points fall in the jump button (x 740 to 860, y 20 to 140), the
    // move stick (x 0 to 384, y 0 to 360) and the look area (x 640 to 1280, y 360 to 720).
    three(TouchPhase::Began, {150, 150}, {900, 500});
    frames(1);
    EXPECT_TRUE(motor().jumpInput);
    // The stick finger moves 100 to the right, the full radius, which gives 1. The look finger
    // moves by (20, -10), which a sensitivity of 0.1 turns into (2, -1).
    three(TouchPhase::Moved, {250, 150}, {920, 490});
    frames(1);
    EXPECT_FLOAT_EQ(motor().moveInput.x, 1.f);
    EXPECT_FLOAT_EQ(motor().moveInput.z, 0.f);
    EXPECT_FLOAT_EQ(motor().lookInput.x, 2.f);
    EXPECT_FLOAT_EQ(motor().lookInput.y, -1.f);
    three(TouchPhase::Ended, {250, 150}, {920, 490});
    frames(1);
    noFingers();
    frames(1);
    EXPECT_FALSE(motor().jumpInput);
    EXPECT_EQ(motor().moveInput, glm::vec3(0.f));

    // The on-screen fire button takes fingers only once ActiveButton enabled it.
    const int before = gun().shotsFired;
    finger(TouchPhase::Began, {640, 80}, 7);
    frames(1);
    EXPECT_EQ(gun().shotsFired, before);
    finger(TouchPhase::Ended, {640, 80}, 7);
    frames(1);
    ASSERT_TRUE(e->callOperation(bridge(), "ActiveButton"));
    EXPECT_TRUE(component<touch::TouchButton>("FireButton").enabled());
    // The last shot from the pad was less than a second ago, so the rifle's wait has to be cleared
    // for this press to fire.
    gun().nextFireTime = 0.0;
    finger(TouchPhase::Began, {640, 80}, 8);
    frames(1);
    EXPECT_EQ(gun().shotsFired, before + 1);
    EXPECT_EQ(counter(), std::to_string(FPSInputControllerMobile::bulletCount));
}

TEST_F(Bridge, AMissingSliderIsLoggedOnceAndEndsTheStep) {
    loadBridge(3, false);
    frames(5);
    int lines = 0;
    // Searches for part of the line, as the logged text has more around it. Six frames have run by
    // now, one of them in loadBridge, and a message per frame would show as six.
    for (const std::string& l : log.captured()) lines += l.find("'slider' is not set") != std::string::npos;
    EXPECT_EQ(lines, 1);
    // Steps before the slider still run; the fire button after it does not.
    finger(TouchPhase::Began, {1180, 100});
    clickFire1();
    frames(1);
    EXPECT_EQ(gun().shotsFired, 1);
    // The counter keeps its starting value although a shot was fired: the step that writes the
    // remaining bullets comes after the slider and is not reached.
    EXPECT_EQ(counter(), "3");
}

TEST_F(Bridge, CamLookLevelsTheHorizonWhenTheScopeGoesDownAndStandsStillWithTime) {
    // Replacing zero characters inserts the camera object just before the gun. It becomes a child
    // of the player, whose weapon handle decides whether the wheel rolls it.
    load(bridgeScene(3).replace(bridgeScene(3).find(R"({"id": "gun")"), 0,
                                R"({"id": "cam", "name": "Cam", "parent": "player", "components": [{"type": "CamLook"}]},)"));
    frames(1);
    auto& look = component<CamLook>("Cam");
    auto& handle = component<rifle::WeaponHandle>("Player");
    e->input().setAxis("Mouse ScrollWheel", 0.1f);  // one notch: 5 degrees a frame
    frames(2);
    EXPECT_FLOAT_EQ(look.rotationZ, 0.f) << "with the scope down the wheel does not roll";
    handle.zoomOn();
    frames(2);
    EXPECT_FLOAT_EQ(look.rotationZ, 10.f);
    e->time().timeScale = 0.f;
    frames(2);
    EXPECT_FLOAT_EQ(look.rotationZ, 10.f) << "time stands still";
    e->time().timeScale = 1.f;
    e->input().setAxis("Mouse ScrollWheel", 0.f);
    handle.zoomOff();
    frames(1);
    EXPECT_FLOAT_EQ(look.rotationZ, 0.f);
    // The angle is compared as a difference around the circle, so a value just under 360 also
    // counts as level.
    EXPECT_NEAR(engine::deltaAngle(0.f, object("Cam").transform().localEulerAngles().z), 0.f, 1e-4f);
}

// This scene has no weapon handle, and the wheel rolls the camera without any scope being raised.
TEST_F(ControlsTest, CamLookRollsWithTheWheelWithin45DegreesAndKeepsPitchAndYaw) {
    struct Case {
        float scroll;
        int frames;
        float roll;
    };
    // A scroll of 1 means 50 degrees a frame, and the total is limited to 45 either way. So 0.05
    // over 4 frames gives 4 x 2.5 = 10, a single frame of 1 is cut from 50 to 45, and -0.2 reaches
    // -45 in the fifth of its 30 frames.
    const std::vector<Case> cases = {
        {0.05f, 1, 2.5f}, {0.05f, 4, 10.f}, {1.f, 1, 45.f}, {-1.f, 1, -45.f}, {0.5f, 30, 45.f}, {-0.2f, 30, -45.f},
    };
    for (const Case& c : cases) {
        load(R"([{"id": "cam", "name": "Cam", "transform": {"rotation": [0, 0, 30]}, "components": [{"type": "CamLook"}]}])");
        // The wheel may still hold the last case's scroll, which would roll the camera in its
        // starting frame.
        e->input().setAxis("Mouse ScrollWheel", 0.f);
        frames(1);
        auto& look = component<CamLook>("Cam");
        EXPECT_EQ(object("Cam").transform().rotation(), glm::quat(1, 0, 0, 0)) << "start clears the rotation";
        // Pitch and yaw are set after the first frame, because starting clears the whole rotation.
        object("Cam").transform().setLocalEulerAngles({10.f, 20.f, 0.f});
        e->input().setAxis("Mouse ScrollWheel", c.scroll);
        frames(c.frames);
        EXPECT_FLOAT_EQ(look.rotationZ, c.roll) << c.scroll << " x " << c.frames;
        const glm::vec3 angles = object("Cam").transform().localEulerAngles();
        EXPECT_NEAR(angles.x, 10.f, 1e-3f);
        EXPECT_NEAR(angles.y, 20.f, 1e-3f);
        // The object's z angle has the opposite sign to rotationZ: a roll of 10 shows as -10.
        EXPECT_NEAR(engine::deltaAngle(0.f, angles.z), -c.roll, 1e-3f);
    }
}
