/*
 * Moves fingers over an on-screen button and a stick and reads the outcome from the components,
 * from the joystick functions that take a name, and from the rig. One step gives one finger event
 * and runs one frame, so a reading belongs to that frame, and press and release edges show in a
 * single one. Keys and axes set on the engine's input must appear under the same names. The last
 * test uses no scene: it searches the standard mapping table and sends device events through a
 * feed into an input of its own.
 */
#include "controls/ControlsFixture.h"

#include "engine/interface/InputMapping.h"
#include "kits/touch/OnScreenJoystick.h"
#include "kits/touch/TouchButton.h"
#include "kits/touch/TouchRig.h"
#include "kits/touch/TouchStick.h"

using engine::TouchPhase;
using namespace controls_test;

namespace {

// A button around (100, 100) and a stick around (500, 100), in touch space.
const char* kControls = R"([
  {"id": "b", "name": "Button", "components": [
    {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "offsetMin": [50, 50], "offsetMax": [150, 150]},
    {"type": "TouchButton", "buttonName": "Jump"}]},
  {"id": "s", "name": "Stick", "components": [
    {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "offsetMin": [400, 0], "offsetMax": [600, 200]},
    {"type": "TouchStick", "radius": 50}]}
])";

class TouchKit : public ControlsTest {
protected:
    TouchKit() {
        load(kControls);
        frames(1);
    }
    touch::TouchButton& button() { return component<touch::TouchButton>("Button"); }
    touch::TouchStick& stick() { return component<touch::TouchStick>("Stick"); }
    // The button's three answers in one frame, compared together so that an edge reported by
    // mistake fails as surely as a missing one.
    struct Reading {
        bool held, down, up;
        bool operator==(const Reading&) const = default;
    };
    Reading read() { return {button().held(), button().wentDown(), button().cameUp()}; }
    void step(TouchPhase phase, glm::vec2 at, int id = 0) {
        finger(phase, at, id);
        frames(1);
    }
};

} // namespace

TEST_F(TouchKit, AButtonIsHeldByTheFingerThatCameDownOnItUntilItLifts) {
    // The frame of the press already counts as held, while the frame of the lift no longer does
    // and carries only the release.
    const Reading idle{false, false, false}, down{true, true, false}, held{true, false, false}, up{false, false, true};
    step(TouchPhase::Began, {100, 100});
    EXPECT_EQ(read(), down);
    // Asking twice in a frame, or through the joystick and the rig, reports the press once.
    EXPECT_TRUE(touch::OnScreenJoystick::getButtonDown(*e, "Jump"));
    EXPECT_TRUE(touch::TouchRig(*e).getButton("Jump"));
    step(TouchPhase::Moved, {300, 300});  // slid off: still the same finger
    EXPECT_EQ(read(), held);
    step(TouchPhase::Ended, {300, 300});
    EXPECT_EQ(read(), up);
    // Takes the lifted finger away, so that the next frame shows whether the release lasted for
    // one frame only.
    noFingers();
    frames(1);
    EXPECT_EQ(read(), idle);

    // A finger that came down elsewhere does not press it by sliding over it.
    step(TouchPhase::Began, {300, 300});
    // Now inside the button's square from 50 to 150, but the finger began at (300, 300), and the
    // button goes by where a finger came down.
    step(TouchPhase::Moved, {100, 100});
    EXPECT_EQ(read(), idle);
    step(TouchPhase::Ended, {100, 100});
}

TEST_F(TouchKit, ADisabledButtonAndTheMouseFingerHoldNothing) {
    button().setEnabled(false);
    step(TouchPhase::Began, {100, 100});
    EXPECT_FALSE(button().held());
    EXPECT_FALSE(touch::OnScreenJoystick::getButton(*e, "Jump"));
    // Enabled under a resting finger: that finger must come down again.
    button().setEnabled(true);
    // Stationary and not Began: a finger already resting there gives the button no touch-down to
    // start from.
    step(TouchPhase::Stationary, {100, 100});
    EXPECT_FALSE(button().held());
    step(TouchPhase::Ended, {100, 100});

    // The same press at the same point as before, told apart only by its finger id; it counts once
    // acceptMouse is set.
    step(TouchPhase::Began, {100, 100}, engine::kMouseFingerId);
    EXPECT_FALSE(button().held());
    step(TouchPhase::Ended, {100, 100}, engine::kMouseFingerId);
    button().acceptMouse = true;
    step(TouchPhase::Began, {100, 100}, engine::kMouseFingerId);
    EXPECT_TRUE(button().held());
}

TEST_F(TouchKit, DevicesAndScriptsDriveTheSameNames) {
    // No finger is involved. The button stays pressed through both frames, so the down edge is
    // gone in the second while the held state remains.
    e->input().pressButton("Jump");
    frames(1);
    EXPECT_TRUE(touch::OnScreenJoystick::getButtonDown(*e, "Jump"));
    EXPECT_TRUE(touch::TouchRig(*e).getButton("Jump"));
    frames(1);
    EXPECT_FALSE(touch::OnScreenJoystick::getButtonDown(*e, "Jump"));
    EXPECT_TRUE(touch::TouchRig(*e).getButton("Jump"));
}

TEST_F(TouchKit, StickDeflectsFromItsTouchDownPointAndAddsToTheAxis) {
    struct Case {
        glm::vec2 at;
        glm::vec2 value;
    };
    step(TouchPhase::Began, {500, 100});
    // The touch-down point becomes the centre, so the stick reads zero until the finger moves.
    EXPECT_EQ(stick().value(), glm::vec2(0.f));
    // The offset from (500, 100) is divided by the radius of 50 and then limited to length 1. 25
    // to the side gives 0.5 and 40 down gives -0.8; (300, 400) is 500 long and is shortened to
    // (0.6, 0.8), which keeps its direction.
    const std::vector<Case> cases = {
        {{525, 100}, {0.5f, 0.f}}, {{500, 60}, {0.f, -0.8f}}, {{600, 100}, {1.f, 0.f}}, {{800, 500}, {0.6f, 0.8f}},
    };
    for (const Case& c : cases) {
        step(TouchPhase::Moved, c.at);
        EXPECT_NEAR(stick().value().x, c.value.x, 1e-6f) << c.at.x << ", " << c.at.y;
        EXPECT_NEAR(stick().value().y, c.value.y, 1e-6f) << c.at.x << ", " << c.at.y;
    }
    // A key on the same axis adds in, and the sum stays within [-1, 1].
    e->input().setAxis("Horizontal", 0.7f);
    step(TouchPhase::Moved, {525, 100});
    // 0.5 from the stick and 0.7 from the key make 1.2, cut to 1.
    EXPECT_FLOAT_EQ(touch::OnScreenJoystick::getAxis(*e, "Horizontal"), 1.f);
    e->input().setAxis("Horizontal", -0.7f);
    // 0.5 - 0.7, read without a frame in between: the sum is formed when it is asked for.
    EXPECT_NEAR(touch::OnScreenJoystick::getAxis(*e, "Horizontal"), -0.2f, 1e-6f);
    step(TouchPhase::Ended, {525, 100});
    EXPECT_EQ(stick().value(), glm::vec2(0.f));
}

TEST_F(TouchKit, DragAreaGivesMotionPerFrameAndLeavesMouseAxesUnclamped) {
    stick().mode = touch::StickMode::Drag;
    stick().horizontalAxis = "Mouse X";
    stick().verticalAxis = "Mouse Y";
    stick().sensitivity = 0.5f;
    step(TouchPhase::Began, {500, 100});
    step(TouchPhase::Moved, {540, 90});
    // 40 across and 10 down in this frame, times the sensitivity of 0.5, give 20 and -5. Limiting
    // these axes to [-1, 1] would cut fast drags.
    EXPECT_FLOAT_EQ(touch::OnScreenJoystick::getAxis(*e, "Mouse X"), 20.f);
    EXPECT_FLOAT_EQ(touch::OnScreenJoystick::getAxis(*e, "Mouse Y"), -5.f);
    step(TouchPhase::Stationary, {540, 90});
    // A resting finger gives zero even though it is still 40 from its touch-down point: Drag
    // reports motion, not deflection.
    EXPECT_FLOAT_EQ(touch::OnScreenJoystick::getAxis(*e, "Mouse X"), 0.f);
}

TEST(InputMappingTable, CarriesTheGameCommandsOfEveryDevice) {
    const engine::InputMapping& m = engine::InputMapping::standard();
    // Looks for the exact pair, so a key or a button that also stands in other rows does not
    // disturb the result.
    auto keyHolds = [&](const std::string& key, const std::string& button) {
        for (auto& b : m.keyButtons)
            if (b.key == key && b.button == button) return true;
        return false;
    };
    auto padHolds = [&](engine::GamepadButton control, const std::string& button) {
        for (auto& b : m.gamepadButtons)
            if (b.control == control && b.button == button) return true;
        return false;
    };
    EXPECT_TRUE(keyHolds("P", m.pauseButton));
    EXPECT_TRUE(keyHolds("Escape", m.pauseButton));
    EXPECT_TRUE(keyHolds("Space", "Jump"));
    EXPECT_TRUE(padHolds(engine::GamepadButton::Start, m.pauseButton));
    EXPECT_TRUE(padHolds(engine::GamepadButton::RightShoulder, m.zoomInButton));
    EXPECT_TRUE(padHolds(engine::GamepadButton::LeftShoulder, m.zoomOutButton));
    EXPECT_TRUE(padHolds(engine::GamepadButton::South, m.submitButton));
    EXPECT_EQ(m.scopeSliderStepsPerNotch, 1.f);

    // Through the feed, as the device layer drives it.
    engine::Input in;
    engine::InputFeed feed(in);
    feed.key("Escape", true);
    feed.gamepadButton(engine::GamepadButton::RightShoulder, true);
    // The trigger is an analogue axis, yet pulled all the way it must read as the button Fire1.
    feed.gamepadAxis(engine::GamepadAxis::RightTrigger, 1.f);
    feed.mouseWheel(2.f);
    // The order counts: events go into the feed, flush() passes them to the input, and
    // beginFrame() opens the frame in which the down edges can be read.
    feed.flush();
    in.beginFrame();
    EXPECT_TRUE(in.getButtonDown("Pause"));
    EXPECT_TRUE(in.getButtonDown("Zoom In"));
    EXPECT_TRUE(in.getButtonDown("Fire1"));
    EXPECT_FLOAT_EQ(in.getAxis("Mouse ScrollWheel"), 2.f * m.wheelStep);
}
