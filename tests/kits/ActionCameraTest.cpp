/*
 * Checks the camera's two clocks: one slows the game and lets it recover, the other lends the
 * screen to the action camera and gives it back. Both count real time, so they go on while game
 * time crawls. The fixture loads a main camera, an action camera, a ball to follow and two objects
 * to hide, and the tests call the camera directly and then step frames, giving the frame length
 * where exact durations matter.
 */
#include "KitFixture.h"

namespace kits_test {
namespace {

using bullettime::ActionCamera;

class ActionCameraTest : public KitTest {
protected:
    void SetUp() override {
        load(R"([
          {"name": "Main", "tag": "MainCamera", "components": [{"type": "Camera"}]},
          {"name": "ActionCam", "transform": {"position": [0, 0, -10]},
           "components": [{"type": "Camera", "fieldOfView": 50}, {"type": "ActionCamera", "baseLength": 4}]},
          {"name": "Ball", "transform": {"position": [0, 0, 10]}},
          {"name": "Hud"}, {"name": "Hidden", "active": false}
        ])");
        // The first frame lets the components start; after it the action camera's own Camera is
        // off, as a later test checks.
        frames(1);
    }
    ActionCamera& cam() { return component<ActionCamera>("ActionCam"); }
    engine::Time& time() { return e->time(); }
};

TEST_F(ActionCameraTest, TimeScaleMovesHalfwayEachFrameWithThePhysicsStep) {
    cam().slowMotionTowards(0.2f, 10.f);
    EXPECT_FLOAT_EQ(time().timeScale, 1.f);  // towards: nothing at once
    // Each frame goes half the remaining way to 0.2: from 1 to 0.6, then 0.4, 0.3 and 0.25.
    for (float want : {0.6f, 0.4f, 0.3f, 0.25f}) {
        frames(1);
        EXPECT_FLOAT_EQ(time().timeScale, want);
        // The physics step shrinks with the scale, 0.012 at a scale of 0.6, so slow motion does
        // not make physics coarser in game time.
        EXPECT_FLOAT_EQ(time().fixedDeltaTime, 0.02f * want);
    }
}

TEST_F(ActionCameraTest, SlowMotionRunsOutInRealTimeWhileTheGameCrawls) {
    cam().slowMotionNow(0.1f, 1.6f);
    EXPECT_FLOAT_EQ(time().timeScale, 0.1f);
    double gameStart = time().time, realStart = time().realtimeSinceStartup;
    // Fifteen frames of 0.1 real seconds at a scale of 0.1 move the game by 0.15 seconds.
    frames(15, 0.1f);  // 1.5 real seconds: still slow
    EXPECT_FLOAT_EQ(time().timeScale, 0.1f);
    EXPECT_NEAR(time().time - gameStart, 0.15, 1e-3);
    frames(1, 0.1f);  // 1.6 s: the target goes back to 1, the scale starts back at once
    EXPECT_FLOAT_EQ(cam().timeScaleTarget, 1.f);
    // Halfway from 0.1 to 1 is 0.55.
    EXPECT_FLOAT_EQ(time().timeScale, 0.55f);
    // Halving alone would still leave a gap of about 0.002 after eight frames, so reaching 1 means
    // that the scale snaps to its target when close. With the 16 frames before, 24 frames make the
    // 2.4 seconds checked below.
    frames(8, 0.1f);
    EXPECT_FLOAT_EQ(time().timeScale, 1.f);
    EXPECT_FLOAT_EQ(time().fixedDeltaTime, 0.02f);
    EXPECT_FALSE(cam().driveTimeScale);
    EXPECT_NEAR(time().realtimeSinceStartup - realStart, 2.4, 1e-5);
}

TEST_F(ActionCameraTest, AStoppedGameStaysStopped) {
    cam().slowMotionNow(0.3f, 0.5f);
    // A scale of 0 means that someone else has stopped the game. Moving halfway to the target from
    // there would start it again behind the dialog.
    time().timeScale = 0.f;  // the pause dialog
    frames(60);
    EXPECT_FLOAT_EQ(time().timeScale, 0.f);
    // A shot's slow motion asked for while a dialog holds time still does not start it either.
    cam().slowMotionNow(0.1f, 1.6f);
    frames(10);
    EXPECT_FLOAT_EQ(time().timeScale, 0.f);
    time().timeScale = 0.3f;  // resumed: the camera takes over again
    frames(100);
    EXPECT_FLOAT_EQ(time().timeScale, 1.f);
}

TEST_F(ActionCameraTest, AnActionHoldsTheScreenForItsRealDuration) {
    auto& mainCam = component<engine::Camera>("Main");
    auto& own = component<engine::Camera>("ActionCam");
    EXPECT_FALSE(own.enabled);
    cam().hideWhileInAction = {&object("Hud"), &object("Hidden")};
    cam().startAction(2.f);
    cam().slowMotionNow(0.1f, 10.f);
    cam().distanceMultiplier = 0.2f;
    cam().fovTarget = 20.f;
    EXPECT_TRUE(own.enabled);
    EXPECT_FALSE(mainCam.enabled);
    EXPECT_EQ(engine::mainCamera(*e), &own);
    EXPECT_FALSE(object("Hud").activeSelf()) << "the play screen's HUD makes way for the shot";

    cam().startAction(2.f);  // a later moment of the same shot
    // 19 frames are 1.9 seconds and the twentieth completes the 2. Game time has moved by only 0.2
    // by then, so the duration is counted in real time.
    frames(19, 0.1f);
    EXPECT_TRUE(cam().actionRunning);
    frames(1, 0.1f);
    EXPECT_FALSE(cam().actionRunning);
    EXPECT_FALSE(cam().inAction);
    EXPECT_FLOAT_EQ(cam().distanceMultiplier, 1.f);
    // 50 is the field of view that the scene gave the camera, so the end of the action undoes the
    // zoom to 20.
    EXPECT_FLOAT_EQ(cam().fovTarget, 50.f);
    EXPECT_TRUE(mainCam.enabled);
    EXPECT_FALSE(own.enabled);
    EXPECT_TRUE(object("Hud").activeSelf());
    EXPECT_FALSE(object("Hidden").activeSelf()) << "only what the action hid comes back";
    // The slow motion is the camera's other clock: it keeps running.
    EXPECT_FLOAT_EQ(time().timeScale, 0.1f);
}

TEST_F(ActionCameraTest, FollowingKeepsTheBaseLengthBehindTheLookAtObject) {
    cam().lookAtObject = &object("Ball");
    cam().follow = true;
    cam().distanceMultiplier = 0.5f;
    cam().placeAt({0.f, 0.f, -10.f}, true);
    // The wanted distance is 4 times 0.5, which is 2, while the camera starts 20 away; the many
    // frames let it close in.
    frames(200);
    glm::vec3 ball = object("Ball").transform().position();
    glm::vec3 me = object("ActionCam").transform().position();
    EXPECT_NEAR(glm::distance(ball, me), 2.f, 0.01f);
    EXPECT_GT(glm::dot(object("ActionCam").transform().forward(), glm::normalize(ball - me)), 0.9999f);

    cam().placeAt({5.f, 5.f, 5.f}, false);
    // No frame runs in between, so the new place must hold at once.
    EXPECT_EQ(object("ActionCam").transform().position(), glm::vec3(5.f, 5.f, 5.f));
}

} // namespace
} // namespace kits_test
