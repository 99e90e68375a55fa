#include "PlaneFixture.h"

#include "engine/base/MathConventions.h"
#include "engine/media/Audio.h"

#include <cmath>
#include <vector>

using namespace aircraft_test;

namespace {

TEST_F(PlaneTest, ThrottleFromRestFliesFromFrame99AndHoldsTheTopSpeed) {
    load();
    feed->gamepadButton(GamepadButton::North, true);  // Y: throttle up
    for (int k = 1; k <= 320; ++k) {
        // Each frame moves by the last speed plus this frame's gain, before the envelope clamps it for the next.
        const float move = number("forward_speed") + number("forward_constant") * kFrame;
        const glm::vec3 before = position();
        frame();
        const glm::vec3 moved = position() - before;
        ASSERT_NEAR(moved.x, move, 2e-5f) << "frame " << k << ": forwards is the plane's own -x";
        ASSERT_NEAR(moved.y, 0.f, 1e-6f);
        ASSERT_NEAR(moved.z, 0.f, 1e-6f);
        if (k == 60) {
            EXPECT_NEAR(number("forward_constant"), -0.06f, 1e-6f) << "-0.001 a frame for a second";
        }
        if (k == 98) {
            EXPECT_FALSE(flag("is_flying"));
        }
        if (k == 99) {
            EXPECT_TRUE(flag("is_flying")) << "the speed passes 0.08 units a frame in frame 99";
            EXPECT_LT(number("forward_speed"), aircraft::RERIVE_PLANE_SCRIPT::kFlyingSpeed);
        }
    }
    // 0.5 units a frame at most, as the envelope leaves it; the build-up stops once there.
    EXPECT_FLOAT_EQ(number("forward_speed"), -0.5f);
    const float held = number("forward_constant");
    frames(20);
    EXPECT_FLOAT_EQ(number("forward_constant"), held);
    EXPECT_FLOAT_EQ(number("forward_speed"), -0.5f);
    EXPECT_TRUE(flag("is_accelerating"));
}

// The throttle, the turns and the speed give per second of play at any frame rate what they give at 60.
TEST_F(PlaneTest, ASecondOfPlayFliesAndTurnsTheSameAtAnyFrameRate) {
    auto fly = [&](int fps) {
        load();
        const glm::vec3 from = position();
        const float dt = 1.f / static_cast<float>(fps);
        feed->gamepadButton(GamepadButton::North, true);
        for (int k = 0; k < 3 * fps; ++k) {
            feed->flush();
            e->frame(dt);
        }
        feed->gamepadButton(GamepadButton::North, false);
        feed->gamepadButton(GamepadButton::RightShoulder, true);
        for (int k = 0; k < fps; ++k) {
            feed->flush();
            e->frame(dt);
        }
        feed->gamepadButton(GamepadButton::RightShoulder, false);
        const engine::Transform& t = object("RERIVE PLANE").transform();
        return std::pair{glm::distance(position(), from), engine::toEuler(t.localRotation).y};
    };
    const auto [distance60, yaw60] = fly(60);
    EXPECT_GT(distance60, 20.f);
    EXPECT_NEAR(yaw60, 12.f, 0.3f) << "0.2 degrees a frame for a second";
    for (int fps : {30, 144}) {
        const auto [distance, yaw] = fly(fps);
        EXPECT_NEAR(distance, distance60, distance60 * 0.03f) << fps;
        EXPECT_NEAR(yaw, yaw60, 0.3f) << fps;
    }
}

TEST_F(PlaneTest, LettingGoCreepsBackToTheFlyingSpeedAndTheBrakeCannotGoBelowIt) {
    load();
    feed->gamepadButton(GamepadButton::North, true);
    while (number("forward_speed") > -0.3f) frame();
    feed->gamepadButton(GamepadButton::North, false);
    frame();  // this frame still moves with the acceleration built up; letting go drops it
    EXPECT_EQ(number("forward_constant"), 0.f);
    for (int k = 0; k < 3000 && number("forward_speed") < -0.08f; ++k) {
        const float before = number("forward_speed");
        frame();
        if (number("forward_speed") < -0.08f) {
            ASSERT_NEAR(number("forward_speed") - before, 0.0001f, 2e-7f);
        }
    }
    // It settles where the envelope puts it back to 0.08 units a frame and the creep, which comes after, lifts it
    // once more: the speed read between frames, and flown in each, is 0.0799.
    const float settled = aircraft::RERIVE_PLANE_SCRIPT::kFlyingSpeed + 0.0001f;
    frame();
    EXPECT_FLOAT_EQ(number("forward_speed"), settled);
    const float x = position().x;
    frames(100);
    EXPECT_FLOAT_EQ(number("forward_speed"), settled);
    EXPECT_NEAR(position().x - x, 100 * settled, 1e-3f);
    EXPECT_TRUE(flag("is_flying"));

    // The brake builds up for as long as it is held, but the plane stays at the flying speed.
    feed->gamepadButton(GamepadButton::South, true);  // A: brake
    frames(100);
    EXPECT_NEAR(number("forward_constant"), 0.05f, 1e-5f);
    EXPECT_FLOAT_EQ(number("forward_speed"), aircraft::RERIVE_PLANE_SCRIPT::kFlyingSpeed);
    EXPECT_FALSE(flag("is_accelerating"));
}

TEST_F(PlaneTest, BrakingFromRestCreepsBackwardsByEachFramesSmallSpeed) {
    load();
    feed->gamepadButton(GamepadButton::South, true);
    const float x0 = position().x;
    frames(10);
    // Frame k moves by the acceleration of the frames before it times the frame time, then the speed is put back
    // to 0: 0.0005 x (1 + ... + 9) / 60 units towards +x.
    EXPECT_NEAR(position().x - x0, 0.0005f * 45.f / 60.f, 2e-5f);
    EXPECT_EQ(number("forward_speed"), 0.f);
    EXPECT_FALSE(flag("is_flying"));
}

TEST_F(PlaneTest, SticksAndBumpersTurnThePlaneOneFrameLate) {
    load();
    struct Case {
        const char* what;
        float leftX, leftY;
        bool leftBumper, rightBumper;
        glm::vec3 degreesPerFrame;  // roll about x, yaw about y, pitch about z
        bool yawLeft, yawRight;
    };
    const std::vector<Case> cases = {
        {"full stick right rolls 2 degrees", 1.f, 0.f, false, false, {2.f, 0.f, 0.f}, false, false},
        {"full stick up pitches 1 degree", 0.f, 1.f, false, false, {0.f, 0.f, 1.f}, false, false},
        {"half stick left", -0.5f, -0.5f, false, false, {-1.f, 0.f, -0.5f}, false, false},
        {"left bumper yaws left", 0.f, 0.f, true, false, {0.f, -0.2f, 0.f}, true, false},
        {"right bumper yaws right", 0.f, 0.f, false, true, {0.f, 0.2f, 0.f}, false, true},
        {"both bumpers yaw right", 0.f, 0.f, true, true, {0.f, 0.2f, 0.f}, true, true},
        {"inside the dead zone nothing", 0.1f, -0.1f, false, false, {0.f, 0.f, 0.f}, false, false},
    };
    engine::Transform& t = object("RERIVE PLANE").transform();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        feed->gamepadAxis(GamepadAxis::LeftX, c.leftX);
        feed->gamepadAxis(GamepadAxis::LeftY, c.leftY);
        feed->gamepadButton(GamepadButton::LeftShoulder, c.leftBumper);
        feed->gamepadButton(GamepadButton::RightShoulder, c.rightBumper);
        frame();  // the rates are read this frame and applied in the next
        const glm::quat before = t.localRotation;
        frame();
        const glm::quat expected = engine::rotateLocal(before, engine::fromEuler(c.degreesPerFrame));
        EXPECT_GT(std::abs(glm::dot(t.localRotation, expected)), 1.f - 1e-7f);
        EXPECT_EQ(planeBool("RERIVE PLANE YAW LEFT BOOL"), c.yawLeft);
        EXPECT_EQ(planeBool("RERIVE PLANE YAW RIGHT BOOL"), c.yawRight);
        EXPECT_FLOAT_EQ(number("gyroY"), std::abs(c.leftX) < 0.15f ? 0.f : c.leftX);
    }
}

TEST_F(PlaneTest, TheAnimatorHearsOfTheSticksAtMostTwentyTimesASecond) {
    load();
    auto* animator = object("RERIVE PLANE").getComponent<engine::Animator>();
    int changes = 0;
    float last = animator->getFloat("RERIVE PLANE ROLL FLOAT");
    for (int k = 0; k < 60; ++k) {
        feed->gamepadAxis(GamepadAxis::LeftX, k % 2 ? 0.5f : -0.5f);  // a new deflection every frame
        frame();
        const float now = animator->getFloat("RERIVE PLANE ROLL FLOAT");
        if (now != last) ++changes;
        last = now;
    }
    EXPECT_GE(changes, 15);
    EXPECT_LE(changes, 20);
}

TEST_F(PlaneTest, TheCameraRigSitsOnThePlaneAndTheRightStickSwingsIt) {
    load();
    feed->gamepadButton(GamepadButton::North, true);
    feed->gamepadAxis(GamepadAxis::LeftX, 0.6f);
    feed->gamepadAxis(GamepadAxis::LeftY, 0.4f);
    frames(120);
    engine::Transform& rig = object("rerive plane main camera parent object").transform();
    engine::Transform& body = object("RERIVE PLANE").transform();
    EXPECT_LT(glm::length(rig.position() - body.position()), 1e-4f);
    EXPECT_GT(std::abs(glm::dot(rig.rotation(), body.rotation())), 1.f - 1e-6f) << "at rest the rig copies the plane";

    // Full right stick: 179 degrees on top of the plane's yaw, and 179 on its roll angle for the vertical axis.
    feed->gamepadAxis(GamepadAxis::RightX, 1.f);
    feed->gamepadAxis(GamepadAxis::RightY, -1.f);
    frame();
    const glm::vec3 plane = body.eulerAngles();
    const glm::quat expected = engine::fromEuler({plane.x, plane.y + 179.f, plane.z - 179.f});
    EXPECT_GT(std::abs(glm::dot(rig.rotation(), expected)), 1.f - 1e-6f);
    EXPECT_FLOAT_EQ(number("right_stick_horizontal"), 179.f);
    EXPECT_FLOAT_EQ(number("right_stick_vertical"), -179.f);
}

TEST_F(PlaneTest, EngineSoundRisesWhileAcceleratingInTheAirAndIsHeardAFrameLater) {
    load();
    auto* sound = object("RERIVE PLANE").getComponent<engine::AudioSource>();
    EXPECT_FLOAT_EQ(sound->pitch(), 2.f) << "pitch 1 + 1 from the first frame";
    EXPECT_FLOAT_EQ(sound->volume(), 0.2f);
    feed->gamepadButton(GamepadButton::North, true);
    frames(98);
    EXPECT_FLOAT_EQ(number("plane_enginesound_pitch"), 1.f) << "not flying yet";
    frame();  // frame 99: airborne, the pitch starts to rise
    const float first = number("plane_enginesound_pitch");
    EXPECT_NEAR(first, 1.f + 0.8f * kFrame, 1e-6f);
    EXPECT_FLOAT_EQ(sound->pitch(), 2.f);
    frame();
    EXPECT_FLOAT_EQ(sound->pitch(), first + 1.f);
    frames(120);
    EXPECT_GE(number("plane_enginesound_pitch"), 2.1f);
    EXPECT_LT(number("plane_enginesound_pitch"), 2.1f + 0.8f * kFrame);
    // Off the throttle it glides down to 1.5 and stays there.
    feed->gamepadButton(GamepadButton::North, false);
    frames(120);
    EXPECT_LE(number("plane_enginesound_pitch"), 1.5f);
    EXPECT_GT(number("plane_enginesound_pitch"), 1.5f - 0.8f * kFrame);
}

TEST_F(PlaneTest, AtTimeScaleZeroThePlaneAndItsCameraStandStill) {
    load();
    feed->gamepadButton(GamepadButton::North, true);
    feed->gamepadAxis(GamepadAxis::LeftX, 1.f);
    frames(150);
    feed->gamepadButton(GamepadButton::DpadDown, true);
    feed->gamepadButton(GamepadButton::West, true);
    feed->gamepadAxis(GamepadAxis::RightX, 1.f);
    e->time().timeScale = 0.f;
    frame();
    const glm::vec3 at = position();
    const glm::quat facing = object("RERIVE PLANE").transform().rotation();
    const glm::vec3 rigAt = object("rerive plane main camera parent object").transform().position();
    auto counters = [&] {
        engine::Json all;
        for (const char* f : {"forward_speed", "forward_constant", "dpad_down_select", "dpad_down_delaytime",
                              "xbutton_current", "exaustfloat", "delaytime_forcannonweapondoor", "gyrotiming"})
            all[f] = state(f);
        return all;
    };
    const engine::Json before = counters();
    frames(60);
    EXPECT_EQ(position(), at);
    EXPECT_EQ(object("RERIVE PLANE").transform().rotation(), facing);
    EXPECT_EQ(object("rerive plane main camera parent object").transform().position(), rigAt);
    EXPECT_EQ(counters(), before);
    e->time().timeScale = 1.f;
    frame();
    EXPECT_NE(position(), at) << "and flies on when time runs again";
}

} // namespace
